/* The interface of libkavu.so. Call it from one thread at a time, in one of two orders:
 *
 *   KAVU_FC_CommandLineProcessor, KAVU_Cleanup
 *   KAVU_Initialize, then menus, reports or command lines, then KAVU_Cleanup
 *
 * The library prints to the console itself. A result is 0 for success unless a comment says
 * otherwise; fcdrel-exitcodes.txt lists the others. An entry comes from KAVU_GetAdapterList, and
 * one whose port is gone gives 8. A WWN is 8 bytes and a port id 3, most significant first. */
#ifndef KAVU_KAVU_H_
#define KAVU_KAVU_H_

#include <stdint.h>

#include "kavu/adapter_entry.h"
#include "kavu/flash_versions.h"
#include "kavu/menu_info.h"
#include "kavu/virtual_fabric.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Life cycle, paths and command line ---- */

/* Names the installation directory. -1 for null. */
int KAVU_SetApplicationPath(const char* path);
/* Empty while none has been named. */
const char* KAVU_GetApplicationPath(void);
/* Discovers the adapters. Ends the process unless it runs as root. */
int KAVU_Initialize(const char* path);
int KAVU_Cleanup(void);
/* Discovers the adapters again. */
int KAVU_Refresh(void);
/* Runs one command line and returns its exit code, which may exceed 255. It needs no
 * KAVU_Initialize. The words must be writable: those of the global switches are emptied. */
uint32_t KAVU_FC_CommandLineProcessor(int argc, char** argv);
/* Only parses, and returns the parser's code. */
int KAVU_FC_CommandLineParser(int argc, char** argv);

/* ---- Adapter entry list ---- */

#define KAVU_PORT_STATUS_SIZE 32

/* The list and its entries belong to the library. A search gives null when nothing matches. */
AdapterList* KAVU_GetAdapterList(void);
AdapterEntry* KAVU_FindAdapterInAdapterListByWWN(const uint8_t* wwpn);
AdapterEntry* KAVU_FindPhysicalAdapterEntryByVirtualPortInAdapterList(const AdapterEntry* vport);
/* Describes the port's state in KAVU_PORT_STATUS_SIZE bytes, and returns its status word. */
uint32_t KAVU_GetAdapterPortStatus(const AdapterEntry* entry, char* text);
uint8_t KAVU_GetAdapterConnectionMode(const AdapterEntry* entry);
int KAVU_GetDrvAttributes(const AdapterEntry* entry, uint32_t* attributes);
uint32_t KAVU_GetTotalTargetCount(void);

/* ---- Settings, library and host facts ---- */

/* 1 is silent, 0 normal. */
void KAVU_SetDisplayMode(int mode);
int KAVU_GetDisplayMode(void);
/* An integer of vospi.properties, 0 when it is missing. The file is only read, in any mode. */
int KAVU_GetKeyValueFromFile(const char* key, int open_mode);
int KAVU_GetFeatureOptionFromConfigFile(const char* key, int open_mode);
int KAVU_GetCapabilityMaskConfigOption(void);
/* Returns major, minor, sub-version and build in one byte each. The text may be null. */
uint32_t KAVU_GetLibraryVersion(char* text, uint32_t size);
/* Each buffer has `size` bytes or is null. Returns -1 for success. */
int KAVU_GetHostInfo(char* name, char* os_type, char* os_version, uint32_t size);
int KAVU_Display_Host_Info(void);
int KAVU_DisplayAppExitCodes(void);
/* These answer 1 or 0. */
int KAVU_isHostSystemType(const char* text);
int KAVU_isWindows2012OS(void);
int KAVU_IsRunningLinuxIOCTLDriver(void);
int KAVU_IsRunningSysFSDriver(void);
int KAVU_IsImprovedInboxPhase2DriverVersion(const char* version);
int KAVU_isMaxBiDiSupportedKernel(void);
int KAVU_isLoopbackEnabledLinuxFCoEDriver(const char* driver);
int KAVU_DetectQoSSupportedDevice(void);

/* ---- Switch management ---- */

/* These do nothing. KAVU_DisplayVFCInfo returns 136. */
void KAVU_BuildSwitchOnlyTopology(void);
void KAVU_FreeInterConnectElementSwitchList(void);
int KAVU_DisplaySwitchInformation(void);
int KAVU_XML_DisplaySwitchInformation(void);
int KAVU_QuerySwitchInfo(void);
int KAVU_SetSwitchIPAddress(void);
int KAVU_SwitchChangeUserPassword(void);
int KAVU_DisplayVFCInfo(void);

/* ---- Adapter reports ---- */

/* The ports, card by card. 8 when there is none. */
int KAVU_DisplayCorvaneDevices(void);
/* What -z prints, for all ports or for one. */
int KAVU_DisplayAllInformation(void);
int KAVU_DisplayAllInformationByDevNum(uint32_t instance);
int KAVU_DisplayAllInformationByDevWWPN(const uint8_t* wwpn);
/* What -i prints, for all ports or for one. */
uint32_t KAVU_DisplayAllHBAGeneralInfo(void);
uint32_t KAVU_DisplayHBAGeneralInfoByDevNum(uint32_t instance);
uint32_t KAVU_DisplayHBAGeneralInfoByDevWWPN(const uint8_t* wwpn);
/* A shorter report, about the port's adapter. */
uint32_t KAVU_DisplayAdapterGeneralInformation(uint32_t instance);
/* The vital product data as text, or as XML with or without document and adapter element. */
int KAVU_GetAllHBAsVPDData(void);
int KAVU_GetHBAVPDData(const AdapterEntry* entry);
int KAVU_XML_EmitAllHBAsVPDData(void);
int KAVU_XML_EmitHbaVPDInfo(const AdapterEntry* entry, uint32_t document, uint32_t adapter);
/* Congestion events, I/O throttling and virtual lanes. */
int KAVU_DisplayAdapterSanCongMgmtStatus(const AdapterEntry* entry);
/* Saves the firmware's FC event trace. */
uint32_t KAVU_GetAdapterFCETrace(const AdapterEntry* entry, const char* file_name);

/* ---- Target, LUN and fabric reports ---- */

/* What -t prints. With `full` 0, each target has its link speed in place of its addresses. */
int KAVU_DisplayAllHBATargetInfo(uint32_t full);
int KAVU_DisplayHBATargetInfoByDevNum(uint32_t instance, uint32_t full);
int KAVU_DisplayHBATargetInfoByDevWWPN(const uint8_t* wwpn, uint32_t full);
/* One target. */
int KAVU_DisplaySingleTargetInformationByDevNumAndTargetPortID(uint32_t instance,
                                                               const uint8_t* target_port_id);
int KAVU_DisplaySingleTargetInformationByDevNumAndTargetWWPN(uint32_t instance,
                                                             const uint8_t* target_wwpn);
int KAVU_DisplaySingleTargetInformationByDevWWPNAndTargetPortID(const uint8_t* wwpn,
                                                                const uint8_t* target_port_id);
int KAVU_DisplaySingleTargetInformationByDevWWPNAndTargetWWPN(const uint8_t* wwpn,
                                                              const uint8_t* target_wwpn);
/* What -l prints: the LUNs of a port, those of one target, and one LUN. */
int KAVU_DisplaySingleHBAAllLunsByDevNum(uint32_t instance);
int KAVU_DisplaySingleHBAAllLunsByWWPN(const uint8_t* wwpn);
int KAVU_DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetPortID(uint32_t instance,
                                                                    const uint8_t* target_port_id);
int KAVU_DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetWWPN(uint32_t instance,
                                                                  const uint8_t* target_wwpn);
int KAVU_DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetPortID(const uint8_t* wwpn,
                                                                  const uint8_t* target_port_id);
int KAVU_DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetWWPN(const uint8_t* wwpn,
                                                                const uint8_t* target_wwpn);
int KAVU_DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetPortID(
    uint32_t instance, const uint8_t* target_port_id, int16_t lun);
int KAVU_DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetWWPN(uint32_t instance,
                                                                     const uint8_t* target_wwpn,
                                                                     int16_t lun);
int KAVU_DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetPortID(
    const uint8_t* wwpn, const uint8_t* target_port_id, int16_t lun);
int KAVU_DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetWWPN(const uint8_t* wwpn,
                                                                      const uint8_t* target_wwpn,
                                                                      int16_t lun);
/* The targets that the driver reports as congested. None is listed unless `list` is 1. */
int KAVU_ListAdapterSanCongMgmtSlowDevices(const AdapterEntry* entry, uint8_t list);
/* Forgets the LUNs and names of a -pl line that was only parsed. */
void KAVU_FreeUdevTargetLunItemList(void);
/* What -tp prints. It is about the whole host, whatever the entry. */
int KAVU_ShowHostTopology(const AdapterEntry* entry);

/* ---- Aliases ---- */

/* `kind` is 0 for the alias of the port's adapter, and any other value for the port's own. */

/* Returns the stored length: 0 without an alias or a port, and 1 without an alias file. Only an
   alias of up to 255 characters is copied, so start with an empty text and go by that. The buffer
   has 256 bytes, or `kind` bytes when that is 2 to 255. */
int KAVU_GetAdapterAlias(const AdapterEntry* entry, char* alias, int kind);
/* Stores the alias and prints nothing: 0, 8, or 251 for an adapter's and 253 for a port's. */
int KAVU_SetAdapterAlias(const AdapterEntry* entry, const char* alias, int kind);
/* Stores it and reports. Returns the number of ports for which that failed, or 8. */
int KAVU_UpdateAdapterAlias(const AdapterEntry* entry, const char* alias, int kind);
int KAVU_DisplayAdapterAlias(const AdapterEntry* entry, int kind);

/* ---- Adapter beacon ---- */

/* The code of a beacon state: 0 off, 1 on, 2 undefined, 3 not supported. Any other kind is off. */
uint32_t KAVU_GetOSBeaconDefine(int kind);
/* Asks the adapter. The state is 0x20000075 when it is not known. */
int KAVU_GetAdapterBeaconStatus(const AdapterEntry* entry, uint32_t* state);
/* Turns the beacon on or off, unless it already is. Prints nothing. */
int KAVU_UpdateAdapterBeacon(const AdapterEntry* entry, uint32_t state);

/* ---- Target beacon ---- */

/* Selects those targets of the -tb line parsed last that the port sees. */
int KAVU_UpdateTargetBeaconControlFlag(const AdapterEntry* entry);
/* Blinks them, in the caller's thread, and returns the driver's status of the last cycle. */
int KAVU_CreateThreadForTargetBeacon(const AdapterEntry* entry);
/* Forgets the targets of that line. */
void KAVU_FreeBeaconTargetList(void);

/* ---- Boot devices ---- */

/* All of these follow the boot mode that a command line or a menu set last; BIOS at first. */
int KAVU_ViewAllAdaptersAllBootDevices(void);
int KAVU_ViewSingleAdapterBootDevices(const AdapterEntry* entry);
/* Makes the BIOS boot from the first device that it finds. */
int KAVU_SetAutoBootDevices(const AdapterEntry* entry);
/* The first two carry out the boot requests that are pending; the third forgets them. */
int KAVU_ClearBootDevices(const AdapterEntry* entry);
int KAVU_SetAdapterBootDevices(const AdapterEntry* entry);
void KAVU_FreeZDMBootDeviceList(void);
/* 1 when any port of the card may boot from the SAN, else 0. `port_option` is not used. */
int KAVU_IsConfigureToBootFromSAN(const AdapterEntry* entry, int port_option);

/* ---- Adapter parameters (NVRAM) ---- */

int KAVU_DisplayAllHBAParamsInfo(void);
int KAVU_DisplayHBAParamsInfoByDevNum(uint32_t instance);
int KAVU_DisplayHBAParamsInfoByDevWWPN(const uint8_t* wwpn);
/* Applies the parameters of the command line that was parsed last. `copy` is normally 1; with 0 the
 * port's present NVRAM also becomes the one whose names later updates keep. */
int KAVU_SetAdapterNVRAM(const AdapterEntry* entry, uint32_t copy);
int KAVU_UpdateAdapterNVRAMFromFile(const AdapterEntry* entry, const char* path);
int KAVU_DoRawNVRAMUpdateAll(const char* path);
/* Programs the port from its board's definition file and the parsed options. `force` is ignored. */
int KAVU_ProgramAdapterNOVRAM(const AdapterEntry* entry, uint32_t force);
int KAVU_RestoreDefaultNVRAM(const AdapterEntry* entry);
int KAVU_RestoreNVRAMDefaultAllHBAs(void);
/* `oem` is 0 for RQT, 1 JX, 2 VTK, 3 CRVN, 4 PLV, 5 JXQ or 6 GRELSTN. */
int KAVU_LoadHBAParametersFromTemplateFile(const AdapterEntry* entry, uint32_t oem);
int KAVU_LoadHBAParametersFromTemplateFileAllHBAs(uint32_t oem);
int KAVU_SaveSingleAdapterNVRAMToFile(const AdapterEntry* entry, const char* path);
/* Saves each port to "<instance>_<serial number>_<name>", and writes the name of each file in turn
 * into `name`, a buffer of KAVU_FILE_NAME_SIZE bytes. It ends holding the last port's file name. */
#define KAVU_FILE_NAME_SIZE 256
int KAVU_SaveAllHBAsNVRAMToFile(char* name);
/* Turns the D_Port option off (0) or on (1). */
int KAVU_ConfigureDPortDiagnosticTest(const AdapterEntry* entry, uint8_t value, int all_ports);

/* ---- Flash images and versions ---- */

/* Says what the next update is to write: "all", "boot" or "fw" with a file, "act" with "0" or "1",
 * or "region" with a number. Without a request an update writes all regions. */
int KAVU_addUserOptionROMRequest(const char* keyword, const char* value);
/* 0, or 201 when a reboot must follow. `ports_updated` may be null. */
int KAVU_UpdateOptionROMSingleHBA(const AdapterEntry* entry, const char* path,
                                  uint16_t* ports_updated, uint16_t disable_reset);
/* 0, or 34 when the update of any adapter failed. */
int KAVU_UpdateOptionROMAllHBAs(const char* path);
/* These take the images from the flash control file. */
int KAVU_UpdateFlashWizardSingleHBA(const AdapterEntry* entry);
int KAVU_UpdateFlashWizardAllHBAs(void);
int KAVU_SaveFlashToFile(const AdapterEntry* entry, const char* path);

/* The new versions of a cleared record from a file, and its current ones from an adapter. */
int KAVU_getImageVersionInFromFile(const char* path, FlashImageVersionRecord* versions);
int KAVU_GetAdapterMultibootImageVersion(const AdapterEntry* entry,
                                         FlashImageVersionRecord* versions);
/* Both: 0 when they are the same, 1 when not, -1 when the file does not open, -2 when it is no
 * image. */
int KAVU_GetFlashImageVersionPreUpdateInfo(const AdapterEntry* entry, const char* path,
                                           FlashImageVersionRecord* versions);
/* Versions as texts; 135 without room for one. */
int KAVU_GetFlashFirmwareVersion(const AdapterEntry* entry, char* text, int size);
int KAVU_RetrieveFirmwareMBImageVersionFromFile(const char* path, char* text, int size);
int KAVU_RetrieveFirmwareMBImageVersionFromAdapter(const AdapterEntry* entry, char* text, int size);
int KAVU_RetrieveFFVVersionFromAdapter(const AdapterEntry* entry, char* text, int size,
                                       uint8_t check);
/* `view` is 0 for the whole memo block, 1 for the family version, 2 for the multiboot version. */
int KAVU_DisplayAdapterFMBInformation(const AdapterEntry* entry, uint8_t view);

/* ---- Configuration tables ---- */

/* Each writes "v1.2.a", in hexadecimal and cut to `size`, or "v0.0.0" when it fails. */
int KAVU_GetFwPreloadVersionFromAdapter(const AdapterEntry* entry, char* text, uint32_t size);
int KAVU_GetFwPreloadVersionFromFile(const AdapterEntry* entry, const char* path, char* text,
                                     uint32_t size);
int KAVU_GetSerdesVersionFromAdapter(const AdapterEntry* entry, char* text, uint32_t size);
int KAVU_GetSerdesVersionFromFile(const AdapterEntry* entry, const char* path, char* text,
                                  uint32_t size);
int KAVU_SaveAdapterFirmwareTableToFile(const AdapterEntry* entry, const char* path);
int KAVU_SaveAdapterSerdesRegionToFile(const AdapterEntry* entry, const char* path);
int KAVU_SaveAdapterMpiCfgToDatFile(const AdapterEntry* entry, const char* path);
/* An update gives 201 when the table is written but the adapter could not be reset. */
int KAVU_UpdateAdapterFirmwareTableFromFile(const AdapterEntry* entry, const char* path);
int KAVU_UpdateAdapterSerdesRegionFromFile(const AdapterEntry* entry, const char* path);
int KAVU_UpdateSpecificFlashRegionFromFile(const AdapterEntry* entry, uint32_t region,
                                           const char* path);
int KAVU_UpdateAllHBAsWithSpecificFlashRegionFromFile(uint32_t region, const char* path);
/* Writes each board's payload file of that name where it is newer. `family` is 1, 3, 5, 7 or 8. */
int KAVU_UpdateFWPreloadTableFromFileToAllHBAs(const char* name, uint32_t family);
/* The same for the PEP and the FC board config. `family` is 7, 8 or 9. */
int KAVU_UpdatePEPBoardConfigFromFileToAllHBAs(const char* name, uint32_t family);
int KAVU_UpdateFCBoardCfgTableFromFileToAllHBAs(const char* name, uint32_t family);
/* `header` and `footer` say whether XML output opens and closes a document. */
int KAVU_DisplayNicMpiParameters(const AdapterEntry* entry, uint32_t access_port, int header,
                                 int footer);
/* Applies the parameters of the command line that was parsed last. */
int KAVU_SetCNADataCenterBridgingParameters(const AdapterEntry* entry, uint32_t access_port);

/* ---- Board configuration and converged adapters ---- */

/* Of a Kesra adapter. The mask is 2 when it has two personalities: 0 for FC and 1 for CNA. */
int KAVU_GetAdapterFeatureMask(const AdapterEntry* entry, uint8_t* mask);
int KAVU_GetAdapterFeatureConfig(const AdapterEntry* entry, uint8_t* personality);
int KAVU_ChangeAdapterFeatureConfig(const AdapterEntry* entry, uint8_t personality);
/* 1 when the user may change the personality, else 0. */
uint8_t KAVU_CheckKesraPersonalityChangeUserOption(const AdapterEntry* entry);
/* In XML, `header` opens the document and `footer` closes it. Display type 1 is the raw bytes. */
int KAVU_DisplayCNAGeneralInfo(const AdapterEntry* entry, int header, int footer);
int KAVU_GetCnaDcbxParametersInfo(const AdapterEntry* entry, uint16_t display_type, int header,
                                  int footer);

/* ---- Diagnostics ---- */

/* The room for a refusal and for a setting's value. Test modes are 0 loopback, 1 read/write
 * buffer, 2 FC ping, 3 CT ping, 4 trace route and 6 ELS echo. */
#define KAVU_TEST_MESSAGE_SIZE 256
#define KAVU_TEST_VALUE_SIZE 20

/* Resets the echo test's settings and makes them the active ones for kind 6. Any other kind does so
 * for those of the other tests, and 0 to 5 become their loopback type. */
void KAVU_InitializeUserDiagnosticsTable(int kind);
/* The row of a setting, or -1; and 0, 48 or 60 for a row's value. */
int KAVU_ValidateDiagnosticsParamName(const char* name);
int KAVU_ValidateDiagnosticsParamValue(int row, uint32_t value, char* message, int mode);
/* These store without a check. */
void KAVU_AddUserDiagnosticsData(const char* name, const char* value);
void KAVU_AddUserDiagnosticsElsEchoPingData(const char* name, const char* value);
/* A setting as a number, or as a text and its length, which needs its short name. -1 if unknown. */
int KAVU_GetUserDiagParamValue(const char* name);
int KAVU_GetUserDiagParamValueStr(const char* name, char* value);
int KAVU_GetUserDiagEchoPingParamValue(const char* name);
int KAVU_GetUserDiagEchoPingParamValueStr(const char* name, char* value);
/* These check and do not store. `message` must hold a text: a refusal is cut to its length, or to
 * KAVU_TEST_MESSAGE_SIZE when it is empty. -1 for a null argument. */
int KAVU_ParseDataPattern(const char* pattern, char* message);
int KAVU_ParseDiagnosticsParameters(const char* option, const char* value, char* message);
int KAVU_ParseDiagnosticsElsEchoPingParameters(const char* option, const char* value,
                                               char* message);
int KAVU_DisplayDiagnosticSettings(const AdapterEntry* entry, int mode);
/* The targets that a parsed command line has excluded: 0 when they leave something to test. */
int KAVU_CheckExDevicesToRunDiagnostics(const AdapterEntry* entry);
void KAVU_DeleteAllDeviceFromDisableDiagList(void);
/* The next echo test goes to the first destination added, or else to the attached switch. */
int KAVU_AddDiagnosticsElsEchoPingDestList(const uint8_t* wwpn, const uint8_t* port_id,
                                           uint8_t interval, uint32_t size, uint32_t count);
/* Whatever their names say, the tests run in the caller's thread. */
int KAVU_CreateLoopbackThreadTest(const AdapterEntry* entry);
int KAVU_CreateReadWriteBufferThreadTest(const AdapterEntry* entry);
int KAVU_CreateFCPThreadTest(const AdapterEntry* entry);
int KAVU_CreateCTPingThreadTest(const AdapterEntry* entry);
int KAVU_CreateCTFabricTraceRouteThreadTest(const AdapterEntry* entry);
int KAVU_RunEchoPingDiagnosticTest(const AdapterEntry* entry);
int KAVU_RunDPortDiagnosticTest(const AdapterEntry* entry);
int KAVU_RunRDPTestFromHBA(const AdapterEntry* entry);
/* 1 when the port is set to be a diagnostic port, else 0. */
int KAVU_CheckAdapterDPortOption(const AdapterEntry* entry);
/* 8 bytes: for kind 0 the principal switch, for 1 the adjacent port, else the attached switch. */
int KAVU_GetSwitchWWN(const AdapterEntry* entry, uint8_t* wwn, uint8_t kind);

/* ---- Dumps and transceivers ---- */

/* Appends the firmware dump of each port of the adapter to the file. `format` is 0 or 1. */
int KAVU_GetAdapterFCDump(const AdapterEntry* entry, int format, const char* file_name);
/* What -dm prints. `header` and `footer` say whether XML output opens and closes a document. */
int KAVU_DisplayDMIGenHBA(const AdapterEntry* entry, int header, int footer);
int KAVU_DisplayDMIDetailsHBA(const AdapterEntry* entry, int header, int footer);
int KAVU_DisplayDMIGenAllHBAs(void);
int KAVU_DisplayDMIDetailsAllHBAs(void);
/* What -sfp does. `address` is that of the EDC chip, 0xA0 or 0xA2; `file_size` is only logged. */
int KAVU_UpdateAdapterEDCChipset(const AdapterEntry* entry, uint16_t address, const char* file_name,
                                 uint32_t file_size);
int KAVU_DisplayAdapterEDCChipsetStatus(const AdapterEntry* entry, uint16_t address);
int KAVU_DisplayAdapterEDCChipsetVersion(const AdapterEntry* entry, uint16_t address);

/* ---- Monitors and statistics ---- */

/* A monitor runs in the caller's thread until its last pass or the abort key. Its settings go by
 * name or alias, such as "AutoPoll" or "AP". A getter copies the value to a buffer of this size,
 * and returns it as a number; -1 for an unknown name or a null buffer. */
#define KAVU_MONITOR_SETTING_SIZE 320
/* A parser only checks a setting. A refusal's text is cut to the length of the text that `message`
 * holds, or to 255 characters when that is empty. */

int KAVU_CreateThreadForHBAStatistics(const AdapterEntry* entry);
int KAVU_StartResetHBAStatistics(const AdapterEntry* entry);
/* These settings also serve the temperature, BB credit and congestion monitors. */
void KAVU_DisplayUserStatSettings(void);
void KAVU_ResetUserStatSettings(void);
int KAVU_GetStatisticsUserConfig(const char* name, char* value);
void KAVU_AddUserDataForHBAStatistics(const char* name, const char* value);
int KAVU_ParseHBAStatisticsParameters(const char* name, const char* value, char* message);

int KAVU_CreateThreadForLinkStatus(const AdapterEntry* entry);
int KAVU_StartResetLinkStatus(const AdapterEntry* entry);
void KAVU_PrintUserDataForLinkStatus(void);
int KAVU_GetLinkStatusUserConfig(const char* name, char* value);
void KAVU_AddUserDataForLinkStatus(const char* name, const char* value);

int KAVU_CreateThreadForHostTemperatureMonitoring(void);
int KAVU_CreateThreadForAdapterTemperatureMonitoring(const AdapterEntry* entry);
void KAVU_PrintUserDataForTemperatureMonitoring(void);
/* Only the first `rows` settings are searched; 5 takes in both alarms. */
void KAVU_AddUserInputForTemperatureMonitoring(const char* name, const char* value, int rows);
int KAVU_ParseUserInputForTemperatureMonitoring(const char* name, const char* value, char* message);

int KAVU_CreateThreadForBBCreditStats(const AdapterEntry* entry);
void KAVU_PrintUserDataForBBCredit(void);

/* The congestion counters of the port, and of its targets. */
int KAVU_SANCongMgmtStatistics(const AdapterEntry* entry);
int KAVU_SANCongMgmtTargetStatistics(const AdapterEntry* entry);
/* Without a message: 8 for a null entry, 263 for one whose port is gone. */
int KAVU_SANCongMgmtResetStatistics(const AdapterEntry* entry);
int KAVU_DisplayHBAPortSCMRProfile(const AdapterEntry* entry);

/* The Ethernet counters of a converged port. Only Enter stops this one. */
int KAVU_StartGetCnaStatisticsData(const AdapterEntry* entry);

/* ---- Persistent binding, selective LUNs and driver features ---- */

/* A change takes effect when the driver is next loaded. */
/* The bindings of a port or, for a null entry, of all. */
int KAVU_DisplayTargetPersistBinding(const AdapterEntry* entry);
/* `option` is ignored. */
int KAVU_UnbindAllTargetsAllHBAs(int option);
int KAVU_UnbindAllTargetsSpecificHBA(const AdapterEntry* entry);
int KAVU_UnbindSingleTarget(const AdapterEntry* entry, const uint8_t* target_wwnn);
/* Bind every target that has no binding yet to the lowest free id. */
int KAVU_AutoConfigureTargetPersistentBinding(const AdapterEntry* entry);
int KAVU_AutoConfigureTargetPersistentBindingAllHBAs(void);
/* Merges the bindings of the -p line parsed last into those of the port, without saving them. */
int KAVU_UpdateBindingEntriesFromCmdLine(const AdapterEntry* entry, uint32_t by_port_name);
/* Saves the merged bindings. `option` is ignored. */
int KAVU_SaveTargetData(const AdapterEntry* entry, int option);
void KAVU_FreeTargetItemList(void);
/* The targets that are bound on any port: read them, count them, forget them. */
void KAVU_GetPersistentDeviceList(void);
int KAVU_PersistentDeviceListCount(void);
void KAVU_FreePersistentDeviceList(void);

/* Save, or forget, the LUN states of the -m line parsed last. */
int KAVU_SaveLunDataSpecificTargetSpecificLun(const AdapterEntry* entry);
void KAVU_FreeLunItemList(void);
/* Enable (1) or disable (0) every LUN of one bound target, or of all. */
int KAVU_SaveLunDataSpecificTarget(const AdapterEntry* entry, const uint8_t* target_wwnn,
                                   const uint8_t* target_wwpn, uint8_t enable);
int KAVU_SaveLunDataAll(const AdapterEntry* entry, uint8_t enable);

/* What -fg prints. */
int KAVU_GetHBAFeatureList(const AdapterEntry* entry);
/* The current value of a feature: 1 PO, 2 PN, 4 BW, 8 BP or 16 NO. */
int KAVU_GetFeatureConfig(const AdapterEntry* entry, uint32_t feature);
/* Request a value, read a request back (-1 for none), and commit the requests. */
void KAVU_AddUserFeatureConfig(const char* name, int value);
int KAVU_RetrieveSpecificUserFeatureConfigData(const char* alias);
int KAVU_SetHBAFeatureList(const AdapterEntry* entry);

/* ---- Virtual ports, QoS and per-target link speed ---- */

/* 1 when the chip with this PCI device id has QoS. */
int KAVU_IsQoSSupportedDevice(uint16_t device_id);
/* The virtual port that the last -vp line named, or else all of the port's. */
int KAVU_CmdLineListVirtualPortsHBA(const AdapterEntry* entry);
/* Apply the --vp and the --vf groups of the last -qos line, once. */
int KAVU_UpdateVirtualPorts(const AdapterEntry* entry);
int KAVU_UpdateVirtualFabrics(const AdapterEntry* entry);
/* The first of the user's virtual fabrics, or null. */
UserVSANOption* KAVU_GetUserVSANList(void);
int KAVU_GetTotalvSANCount(void);
int KAVU_ListAllvSANs(void);
/* -1 for null. */
int KAVU_PrintVSANInfo(const UserVSANOption* fabric);
/* The code is the rate's decimal digits read as hexadecimal: 0x16 is 16 Gb/s. 230 when it cannot be
 * read or the port is gone, 232 for an unknown target, 235 for a chip without the feature. */
int KAVU_GetFCTargetLinkSpeed(const AdapterEntry* entry, const uint8_t* target_wwpn,
                              uint32_t* code);
/* Apply the speeds of the -q line that KAVU_FC_CommandLineParser has read. Of all targets, those
 * for which it gives none get 4 Gb/s. */
int KAVU_SetFCTargetLinkSpeedSelectedTargets(const AdapterEntry* entry);
int KAVU_SetFCTargetLinkSpeedAllTargets(const AdapterEntry* entry);
int KAVU_SetFCTargetLinkSpeedAllTargetsAllHBAs(void);

/* ---- Tolva chip ---- */

/* `chip_port` is 0 or 1. Unless `lif` is 0, the counters are those of its logical interface. */
int KAVU_GetTolvaStatisticsCPU(const AdapterEntry* entry);
int KAVU_GetTolvaStatisticsASIC(const AdapterEntry* entry);
int KAVU_GetTolvaStatisticsEthernet(const AdapterEntry* entry, int lif, int chip_port);
int KAVU_GetTolvaStatisticsFC(const AdapterEntry* entry, int lif, int chip_port);
int KAVU_GetTolvaStatisticsNSL(const AdapterEntry* entry, int chip_port);
/* These two give 8 for a port that is not an FCoE function. */
int KAVU_DisplayTolvaGeneralInfo(const AdapterEntry* entry);
int KAVU_DisplayTolvaParameters(const AdapterEntry* entry, int chip_port);
/* Applies the parameters of the command line that was parsed last. */
int KAVU_SetTolvaParameters(const AdapterEntry* entry, int chip_port);
int KAVU_ListTolvaLogEntryLayOut(const AdapterEntry* entry);
int KAVU_DisplayTolvaLogDataPerLogID(const AdapterEntry* entry, int log_id);
int KAVU_GetTolvaPanicLog(const AdapterEntry* entry);
int KAVU_TolvaFirmwareUpdate(const AdapterEntry* entry, const char* file);
int KAVU_ResetTolvaChip(const AdapterEntry* entry);
/* `size` is at most 32768. The second writes back what it reads; with `modify`, after changing the
 * byte that the last command line named. */
int KAVU_TolvaReadMemory(const AdapterEntry* entry, uint32_t address, uint32_t size);
int KAVU_TolvaWriteMemoryCmdLine(const AdapterEntry* entry, uint32_t address, uint32_t size,
                                 int modify);
/* A memory option of that line, such as "AD" or "DS". -1 for an unknown name. */
int KAVU_RetrieveValueFromUserConfig(const char* name);

/* ---- Interactive menus ---- */

/* The title and version that head every menu. -1 for null. */
int KAVU_RegisterCoreMenuInfo(const CoreMenuInfo* info);
/* Enters menu mode and decides the answers, 1 or 0, to the nine questions below. */
int KAVU_InitFCMenus(void);
uint32_t KAVU_IsHBAParametersMenuEnabled(void);
uint32_t KAVU_IsTargetPersistentBindingMenuEnabled(void);
uint32_t KAVU_IsBootDeviceMenuEnabled(void);
uint32_t KAVU_IsVirtualPortMenuEnabled(void);
uint32_t KAVU_IsTargetLinkSpeedMenuEnabled(void);
uint32_t KAVU_IsDriverParametersMenuEnabled(void);
uint32_t KAVU_IsSelectiveLUNsMenuEnabled(void);
uint32_t KAVU_IsPersistentNamesMenuEnabled(void);
uint32_t KAVU_IsQoSMenuEnabled(void);
/* 1 once a menu has asked for KAVU_Refresh, and until the next KAVU_Initialize. */
int KAVU_isRefreshAdapterListRequired(void);

/* A menu runs until the user leaves it. It gives -3 for quit and at the end of input, -4 for the
 * main menu, and for going back -555 unless its comment says otherwise. */

/* Menus: parameters and congestion. */
int KAVU_HBAParamsMenu(const AdapterEntry* entry);
/* -7 for going back; 0 for a port that is gone or not supported. */
int KAVU_HBAParamsTemplatesMenu(const AdapterEntry* entry);
/* -8 for going back; -14 after an action, when the host should call it again. */
int KAVU_ConfigureSCMRProfileMenu(const AdapterEntry* entry);

/* Menus: booting. */
/* -8 for going back, and for a port without boot code. */
int KAVU_BootDevicesMenu(const AdapterEntry* entry);

/* Menus: driver, binding and LUNs. */
/* -5 for going back. */
int KAVU_DriverParametersMenu(const AdapterEntry* entry);
int KAVU_TargetPersistentBindingMenu(const AdapterEntry* entry);
int KAVU_SelectiveLUNsMenu(const AdapterEntry* entry);
/* A port's LUNs, without and with their persistent names. 0 when no port has this name. */
int KAVU_HBATargetLunInfoMenu(const uint8_t* wwpn);
int KAVU_HBAPersistenNamesMenu(const uint8_t* wwpn);

/* Menus: virtual ports, QoS and link speed. */
/* Ask KAVU_isRefreshAdapterListRequired afterwards. */
int KAVU_VirtualPortsMenu(const AdapterEntry* entry);
/* It may discover the adapters again before it returns. */
int KAVU_QoSMenu(const AdapterEntry* entry);
/* 0 when the port is gone. */
int KAVU_TargetLinkSpeedMenu(const AdapterEntry* entry);

/* Menus: diagnostics. */
/* Leaves targets out of the read/write buffer test, or takes them in again. */
int KAVU_SelectDevicesForReadWriteBufferTestMenu(const AdapterEntry* entry);
/* Queues a destination for KAVU_RunEchoPingDiagnosticTest and gives its number in the list. -5 for
 * going back; leaving the list in any way drops all destinations. */
int KAVU_MENU_Display_Diagnostics_EchoPing_Targets_in_HBA(const AdapterEntry* entry);

/* Menus: export, links and updates. */
/* Ends after one save; it may then give the result of that save, or -8 after a dump. */
int KAVU_ExportConfigurationMenu(const AdapterEntry* entry);
int KAVU_AdapterFECConfigurationMenu(const AdapterEntry* entry);
int KAVU_AdapterBBCreditConfigurationMenu(const AdapterEntry* entry);
/* Asks twice, and gives the result of the update. -555 also for a refused file; 0 when the port is
 * gone. */
int KAVU_UpdateAdapterMpiCfgFromDatFile(const AdapterEntry* entry, const char* path);

/* Menus: encryption. */
/* Edits the auth-els.conf of the host, whichever port is given. */
int KAVU_AdapterEDifConfigurationMenu(const AdapterEntry* entry);

/* Menus: converged adapters. */
/* -7 for going back; 0 for a port that is gone or not converged. */
int KAVU_FCoEMenu(const AdapterEntry* entry);

#ifdef __cplusplus
}
#endif

#endif /* KAVU_KAVU_H_ */
