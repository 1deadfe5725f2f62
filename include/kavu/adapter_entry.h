/* The adapter ports as the host sees them. The host reads these records in place, so their layout
 * never changes. An entry stays readable, even after it has left the list, until the next-but-one
 * discovery of the ports (each command line and each refresh discovers them) or KAVU_Cleanup. */
#ifndef KAVU_ADAPTER_ENTRY_H_
#define KAVU_ADAPTER_ENTRY_H_

#include <stdint.h>

#define KAVU_VPORT_SLOTS 126

/* One physical or virtual port. */
typedef struct AdapterEntry {
  uint32_t Instance;
  uint32_t OsInstance;
  uint32_t PhysicalPort; /* the port's number on its card */
  uint32_t Handle;
  uint8_t Selected; /* 1 while a virtual-port command or menu has marked the port */
  uint8_t PciDevice;
  uint8_t PciBus;
  uint8_t PciFunction;
  uint32_t BeaconState;
  uint32_t EnableStatus; /* 1 when adapters.properties marks the port as supported */
  uint16_t ChipClass;    /* 1 for the 1 and 2 Gb chips, 2 for all later ones */
  uint16_t VPortId;      /* of a physical port: the id of its last virtual port */
  uint16_t SSVID;
  uint16_t SSDID;
  uint16_t DeviceId;
  uint16_t ChipRevision;
  uint16_t Reserved1;
  uint8_t WWNN[8];
  uint8_t WWPN[8];
  /* of a converged port; all zero otherwise, and when the address could not be read, since no
   * port has that address */
  uint8_t ENodeMac[6];
  char Model[32];
  char SerialNumber[32];
  char WwpnText[24];
  char WwnnText[24];
  char Description[128];
  uint8_t PortId[3];
  uint8_t Reserved2;
  uint16_t Interface;        /* 1 Fibre Channel port, 3 virtual port, 4 FCoE function */
  int16_t BoundFabric;       /* the virtual fabric of a virtual port, -1 for none */
  uint16_t QoSType;          /* 0 by priority, 1 by bandwidth */
  uint16_t QoSBandwidthType; /* 1 as a percentage, 2 as a speed */
  uint16_t QoSSettingLock;
  uint16_t QoSSettingEnable;
  uint16_t QoSVal; /* a priority (1 low, 3 medium, 5 high) or a percentage */
  uint16_t Reserved3;
  uint32_t PortSpeed; /* in Gbps; virtual ports only */
  /* Slot i points to the 8-byte WWPN of virtual port i, all zero when there is none. The slots of
   * a chip without virtual ports are null. */
  uint8_t* VPortSlots[KAVU_VPORT_SLOTS];
  char Status[52];
  uint32_t FlashAccess; /* the session of an online flash update */
  uint8_t Reserved4[56];
  struct AdapterEntry* Next;
  struct AdapterEntry* Previous;
} AdapterEntry;

/* The head of the list of entries. */
typedef struct AdapterList {
  uint32_t Count;
  AdapterEntry* First;
  AdapterEntry* Last;
} AdapterList;

#endif /* KAVU_ADAPTER_ENTRY_H_ */
