// What the coded bytes of a transceiver mean. Scripts know these texts, slips included.
#pragma once

#include "diag/transceiver/field_table.h"

namespace kavu {

// ---- Bytes that hold one code ----

inline constexpr CodeTblEntry IdentifierTbl[] = {
    {0x00, "Unknown or unspecified"},
    {0x01, "GBIC"},
    {0x02, "Module/connector soldered to motherboard", "Module/Connector Soldered To Motherboard"},
    {0x03, "SFP/SFP+/SFP28 and later"},
    {0x04, "300 pin XBI"},
    {0x05, "XENPAK"},
    {0x06, "XFP"},
    {0x07, "XFF"},
    {0x08, "XFP-E"},
    {0x09, "XPAK"},
    {0x0A, "X2"},
    {0x0B, "DWDM-SFP/SFP+"},
    {0x0C, "QSFP"},
    {0x0D, "QSFP+"},
    {0x0E, "CXP or later+"},
    {kOtherCode, "Reserved or Vendor specific", "Reserved Or Vendor Specific"},
};

inline constexpr CodeTblEntry ExtIdentifierTbl[] = {
    {0x00, "GBIC definition is not specified", "GBIC_DefinitionIsNotSpecified"},
    {0x01, "GBIC is compliant with MOD_DEF 1", "GBIC_CompliantWith_MOD_DEF_1"},
    {0x02, "GBIC is compliant with MOD_DEF 2", "GBIC_CompliantWith_MOD_DEF_2"},
    {0x03, "GBIC is compliant with MOD_DEF 3", "GBIC_CompliantWith_MOD_DEF_3"},
    {0x04, "GBIC/SFP defined by serial ID only", "GBIC-SFP_DefinedBySerialIDOnly"},
    {0x05, "GBIC is compliant with MOD_DEF 5", "GBIC_CompliantWith_MOD_DEF_5"},
    {0x06, "GBIC is compliant with MOD_DEF 6", "GBIC_CompliantWith_MOD_DEF_6"},
    {0x07, "GBIC is compliant with MOD_DEF 7", "GBIC_CompliantWith_MOD_DEF_7"},
    {kOtherCode, "Reserved"},
};

inline constexpr CodeTblEntry ConnectorTbl[] = {
    {0x00, "Unknown or unspecified", "UnknownOrUnspecified"},
    {0x01, "SC (Subscriber Connector)", "SC"},
    {0x02, "Fibre Channel Style 1 copper connector", "FibreChannelStyle1CopperConnector"},
    {0x03, "Fibre Channel Style 2 copper connector", "FibreChannelStyle2CopperConnector"},
    {0x04, "BNC/TNC", "BNC-TNC"},
    {0x05, "Fibre Channel coax headers", "FibreChannelCoaxialHeaders"},
    {0x06, "FibreJack"},
    {0x07, "LC (Lucent Connector)", "LC"},
    {0x08, "MT-RJ"},
    {0x09, "MU"},
    {0x0A, "SG"},
    {0x0B, "Optical pigtail", "Optical_Pigtail"},
    {0x0C, "MPO 1x12", "MPO-1x12"},
    {0x0D, "MPO 2x16", "MPO-2x16"},
    {0x20, "HSSDC II (High Speed Serial Data Connector)", "HSSDC-II"},
    {0x25, "CS optical connector", "CSOpticalConnector"},
    {0x26, "SN optical connector", "SNOpticalConnector"},
    {0x27, "MPO 2x12", "MPO-2x12"},
    {0x28, "MPO 1x16", "MPO-1x16"},
    {kOtherCode, "Reserved or Vendor specific", "ReservedOrVendorSpecific"},
};

inline constexpr CodeTblEntry EthernetSpeedTbl[] = {
    {0x10, "10 Gbits/Sec", "<Speed10GBitsPerSec>"},
    {0x20, "10 Gbits/Sec", "<Speed10GBitsPerSec>"},
    {0x40, "10 GBytes/Sec", "<Speed10GBitsPerSec>"},
    {kOtherCode, ""},
};

inline constexpr CodeTblEntry EncodingTbl[] = {
    {0x00, "Unspecified"},
    {0x01, "8B10B"},
    {0x02, "4B5B"},
    {0x03, "NRZ"},
    {0x04, "Manchester"},
    {0x05, "SONET Scrambled", "SONETScrambled"},
    {0x06, "64B/66B", "64Bor66B"},
    {0x07, "256B/257B (transcoded FEC-enabled data)", "256Bor257B"},
    {0x08, "PAM4"},
    {kOtherCode, "Reserved"},
};

inline constexpr CodeTblEntry RateIdentifierTbl[] = {
    {0x00, "Unspecified"},
    {0x01, "SFF-8079 (4/2/1G Rate_Select & AS0/AS1)"},
    {0x02, "SFF-8431 (8/4/2G Rx Rate_Select only)"},
    {0x03, "Unspecified"},
    {0x04, "SFF-8431 (8/4/2G Tx Rate_Select only)"},
    {0x05, "Unspecified"},
    {0x06, "SFF-8431 (8/4/2G Independent Rx & Tx Rate_select)"},
    {0x07, "Unspecified"},
    {0x08, "FC-PI-5 (16/8/4G Rx Rate_select only)"},
    {0x09, "Unspecified"},
    {0x0A, "FC-PI-5 (16/8/4G Independent Rx, Tx Rate_select"},
    {0x0B, "Unspecified"},
    {0x0C, "FC-PI-6 (32/16/8G Independent Rx, Tx Rate_Select)"},
    {0x0D, "Unspecified"},
    {0x0E, "10/8G Rx and Tx Rate_Select"},
    {0x0F, "Unspecified"},
    {0x10, "FC-PI-7 (64/32/16G Independent Rx, Tx Rate Select)"},
    {0x11, "Unspecified"},
    {0x20,
     "Rate select based on PMDs as defined by A0h, byte 36 and A2h, byte 67 (Rx, Tx Rate Select)"},
    {kOtherCode, "Reserved"},
};

inline constexpr CodeTblEntry ExtComplianceCodesTbl[] = {
    {0x00, "Unspecified"},
    {0x7F, "256GFC-SW4 (FC-PI-7P)", "256GFC"},
    {0x80, "64GFC (FC-PI-7)", "64GFC"},
    {0x81, "128GFC (FC-PI-8)", "128GFC"},
    {kOtherCode, "Reserved"},
};

inline constexpr CodeTblEntry SFF8472Tble[] = {
    {0x00, "Digital diag not included or undefined", "DigitalDiagNotIncludedOrUndefined"},
    {0x01, "Includes functionality described in Rev 9.3 of SFF-8472", "SFF-8472 Rev 9.3 (0x1) "},
    {0x02, "Includes functionality described in Rev 9.5 of SFF-8472", "SFF-8472 Rev 9.5 (0x2)"},
    {0x03, "Includes functionality described in Rev 10.2 of SFF-8472", "SFF-8472 Rev 10.2 (0x3)"},
    {0x04, "Includes functionality described in Rev 10.4 of SFF-8472", "SFF-8472 Rev 10.4 (0x4)"},
    {0x05, "Includes functionality described in Rev 11.0 of SFF-8472", "SFF-8472 Rev 11.0 (0x5)"},
    {0x06, "Includes functionality described in Rev 11.3 of SFF-8472", "SFF-8472 Rev 11.3 (0x6)"},
    {0x07, "Includes functionality described in Rev 11.4 of SFF-8472", "SFF-8472 Rev 11.4 (0x7)"},
    {0x08, "Includes functionality described in Rev 12.3 of SFF-8472", "SFF-8472 Rev 12.3 (0x8)"},
    {0x09, "Includes functionality described in Rev 12.4 of SFF-8472", "SFF-8472 Rev 12.4 (0x9)"},
    {kOtherCode, "Not Defined", "NotDefined"},
};

// ---- Bytes whose set bits are named ----

inline constexpr CodeTblEntry FCLinkLengthTbl[] = {
    {0x01, "Electrical-InterEnclosure (EL)"},
    {0x02, "Longwave Laser (LC)"},
    {0x04, "Shortwave laser, linear Rx (SA)"},
    {0x08, "Medium distance (M))"},
    {0x10, "Long Distance (L)"},
    {0x20, "Intermediate Distance (I)"},
    {0x40, "Short Distance (S)"},
    {0x80, "Very Long Distance (V)"},
};

inline constexpr CodeTblEntry FCTransTechTbl[] = {
    {0x01, " "},
    {0x02, "Copper FC-BaseT (LR1/LR2/LR3)"},
    {0x04, "Copper Passive (IR1/IR2)"},
    {0x08, "Copper Active (SR1/SR2)"},
    {0x10, "Longwave Laser (LL)"},
    {0x20, "Shortwave Laser w/ OFC (SL)"},
    {0x40, "Shortwave Laser w/o OFC (SN)"},
    {0x80, "Electrical Intra-Enclosure (EL)"},
};

inline constexpr CodeTblEntry FCTransMediaTbl[] = {
    {0x01, "Single Mode (SM)"},      {0x04, "Multi-mode 50m (M5)"},
    {0x08, "Multi-mode 62.5m (M6)"}, {0x10, "Video Coax (TV)"},
    {0x20, "Minimiature Coax (MI)"}, {0x40, "Shielded Twisted Pair (TP)"},
    {0x80, "Twin Axial Pair (TW)"},
};

inline constexpr CodeTblEntry FCSpeedTbl[] = {
    {0x01, "100 MBytes/Sec"},  {0x04, "200 MBytes/Sec"},  {0x08, "3200 MBytes/Sec"},
    {0x10, "400 MBytes/Sec"},  {0x20, "1600 MBytes/Sec"}, {0x40, "800 MBytes/Sec"},
    {0x80, "1200 MBytes/Sec"},
};

inline constexpr CodeTblEntry FCSpeed2Tbl[] = {
    {0x01, "6400 MBytes/Sec"},
    {0x02, "12800 MBytes/Sec"},
};

// ---- Bytes that are shown bit by bit ----

inline constexpr CodeTblEntry OptionsByte64Tbl[] = {
    {0x01, "Linear Receiver Output Implemented", "LinearReceiverOutputImplemented"},
    {0x02, "Power Level Declaration", "PowerLevelDeclaration"},
    {0x04, "Cooled Transceiver Declaration", "CooledTransceiverDeclaration"},
    {0x08, "Retimer or CDR indicator", "TX_Fault_SignalImplemented"},
    {0x10, "Paging implemented indicator", "TX_DisableImplementedAndDisablesSerialOP"},
    {0x20, "High Power Level Declaration by bit 1", "HighPowerLevelDeclarationBit1Only"},
    {0x40, "High Power Level Declaration by bits 1 and 5", "HighPowerLevelDeclarationBit1And5"},
    {0x80, "Reserved", "Reserved"},
};

inline constexpr CodeTblEntry OptionsByte65Tbl[] = {
    {0x02, "Signal Loss, as defined in SSFF-8419", "SignalLossAsDefinedInSSFF8419"},
    {0x04, "Signal Loss, inverted from SFP MSA", "SignalLossInvertedFromSFPMSA"},
    {0x08, "TX_FAULT signal implemented", "TX_Fault_SignalImplemented"},
    {0x10, "TX_DISABLE implemented & disables serial o/p",
     "TX_DisableImplementedAndDisablesSerialOP"},
    {0x20, "RATE_SELECT implemented", "RATE_SelectImplemented"},
    {0x40, "Tunable transmitter technology", "TunableTransmitterTechnology"},
    {0x80, "Receiver decision threshold implemented", "ReceiverDecisionThresholdImplemented"},
};

inline constexpr CodeTblEntry DiagMonitorTbl[] = {
    {0x04, "Address change required", "AddressChangeRequired"},
    {0x08, "Power Measurement", "PowerMeasurement"},
    {0x10, "Externally Calibrated", "ExternallyCalibrated"},
    {0x20, "Internally Calibrated", "InternallyCalibrated"},
    {0x40, "Digital diag monitoring", "DigitalDiagMonitoring"},
    {0x80, "Legacy diagnostic", "LegacyDiagnostic"},
};

inline constexpr CodeTblEntry EnhancedOptTbl[] = {
    {0x02, "Optional Soft Rate Select ctrl per SFF-8431", "SoftRateSelectCtrl"},
    {0x04, "Optional Application Select ctrl per SFF-8079",
     "ApplicationRateSelectCtrlAndMonitoring"},
    {0x08, "Optional Soft RATE_SELECT ctrl & monitoring", "SoftRateSelectCtrlAndMonitoring"},
    {0x10, "Optional Soft RX_LOS monitoring", "SoftRXLOSMonitoring"},
    {0x20, "Optional Soft TX_FAULT monitoring", "SoftTXFaultMonitoring"},
    {0x40, "Optional Soft TX_DISABLE ctrl & monitoring", "SoftTXDisableCtrlAndMonitoring"},
    {0x80, "Optional Alarm/warning flags", "Alarm-WarningFlags"},
};

inline constexpr CodeTblEntry StatusCtrl110Tbl[] = {
    {0x01, "Data_Ready_Bar", "DataReadyBar"},
    {0x02, "LOS", "LOS"},
    {0x04, "TX Fault", "TXFault"},
    {0x08, "Soft RX Rate Select", "SoftRXRateSelect"},
    {0x10, "RX Rate Select State", "RXRateSelectState"},
    {0x40, "Soft TX Disable", "SoftTXDisable"},
    {0x80, "TX Disable State", "TXDisableState"},
};

inline constexpr CodeTblEntry StatusCtrl111Tbl[] = {
    {0x01, "EWRAP Control Bit", "EWRAPControlBit"},
    {0x02, "EWRAP FORWARD Control Bit", "EWRAPFORWARDControlBit"},
    {0x04, "OWRAP Control Bit", "OWRAPControlBit"},
    {0x08, "OWRAP FORWARD Control Bit", "OWRAPFORWARDControlBit"},
};

inline constexpr CodeTblEntry StatusCtrl112Tbl[] = {
    {0x01, "TX Signal Power Low Alarm", "TXSignalPowerLowAlarm"},
    {0x02, "TX Signal Power High Alarm", "TXSignalPowerHighAlarm"},
    {0x04, "TX Bias Low Alarm", "TXBiasLowAlarm"},
    {0x08, "TX Bias High Alarm", "TXBiasHighAlarm"},
    {0x10, "Vcc Low Alarm", "VccLowAlarm"},
    {0x20, "Vcc High Alarm", "VccHighAlarm"},
    {0x40, "Temp Low Alarm", "TempLowAlarm"},
    {0x80, "Temp High Alarm", "TempHighAlarm"},
};

inline constexpr CodeTblEntry StatusCtrl113Tbl[] = {
    {0x40, "RX Signal Power Low Alarm", "RXSignalPowerLowAlarm"},
    {0x80, "RX Signal Power High Alarm", "RXSignalPowerHighAlarm"},
};

inline constexpr CodeTblEntry StatusCtrl116Tbl[] = {
    {0x01, "TX Signal Power Low Warning", "TXSignalPowerLowWarning"},
    {0x02, "TX Signal Power High Warning", "TXSignalPowerHighWarning"},
    {0x04, "TX Bias Low Warning", "TXBiasLowWarning"},
    {0x08, "TX Bias High Warning", "TXBiasHighWarning"},
    {0x10, "Vcc Low Warning", "VccLowWarning"},
    {0x20, "Vcc High Warning", "VccHighWarning"},
    {0x40, "Temp Low Warning", "TempLowWarning"},
    {0x80, "Temp High Warning", "TempHighWarning"},
};

inline constexpr CodeTblEntry StatusCtrl117Tbl[] = {
    {0x01, "Reserved Warning", "ReservedWarning"},
    {0x02, "Reserved Warning", "ReservedWarning"},
    {0x04, "Reserved Warning", "ReservedWarning"},
    {0x08, "Reserved Warning", "ReservedWarning"},
    {0x10, "Reserved Warning", "ReservedWarning"},
    {0x20, "Reserved Warning", "ReservedWarning"},
    {0x40, "RX Power Low Warning", "RXSignalPowerLowWarning"},
    {0x80, "RX Power High Warning", "RXSignalPowerHighWarning"},
};

inline constexpr CodeTblEntry StatusCtrl118Tbl[] = {
    {0x01, "Optional Power Level Select", "OptionalPowerLevelSelect"},
    {0x02, "Optional Power Level Operation State", "OptionalPowerLevelOperationState"},
    {0x04, "Power Level 4 Enable", "PowerLevel4Enable"},
    {0x08, "Soft RS(1) Select", "SoftRS1Select"},
    {0x10, "Adaptive Input EQ Fail Flag", "AdaptiveInputEQFailFlag"},
    {0x20, "Reserved", "Reserved"},
    {0x40, "Reserved", "Reserved"},
    {0x80, "Reserved", "Reserved"},
};

inline constexpr CodeTblEntry StatusCtrl119Tbl[] = {
    {0x02, "Optional Tx CDR Unlocked", "OptionalTxCDRUnlocked"},
    {0x04, "64GFC Mode", "Mode64GFC"},
    {0x08, "PAM4 Mode Rx Configured", "PAM4ModeRxConfigured"},
    {0x10, "PAM4 Mode Tx Configured", "PAM4ModeTxConfigured"},
    {0x20, "Reserved", "Reserved"},
    {0x40, "Reserved", "Reserved"},
    {0x80, "Reserved", "Reserved"},
};

inline constexpr CodeTblEntry StatusCtrl130Tbl[] = {
    {0x01, "EWRAP Disable", "EWRAPDisable"},
    {0x02, "EWRAP Enable", "EWRAPEnable"},
};

inline constexpr CodeTblEntry StatusCtrl133Tbl[] = {
    {0x01, "OWRAP Disable", "OWRAPDisable"},
    {0x02, "OWRAP Enable", "OWRAPEnable"},
};

inline constexpr CodeTblEntry LSNCtrl245Tbl[] = {
    {0x01, "Train 64G", "Train64G"},
    {0x02, "Train 32G", "Train32G"},
    {0x04, "Fixed Speed Switch to 64G", "FixedSpeedSwitchTo64G"},
    {0x08, "Reserved", "Reserved"},
    {0x10, "Reserved", "Reserved"},
    {0x20, "Reserved", "Reserved"},
    {0x40, "Client Rx Adaptation Reset", "ClientRxAdaptationReset"},
    {0x80, "LSN Mode", "LSNMode"},
};

}  // namespace kavu
