/* The versions of a multiboot update: those on the adapter beside those in an image file. The host
 * provides this record, cleared, so its layout never changes. */
#ifndef KAVU_FLASH_VERSIONS_H_
#define KAVU_FLASH_VERSIONS_H_

#include <stdint.h>

/* Major and minor. */
typedef struct BootCodeVersionPair {
  uint8_t Current[2];
  uint8_t New[2];
} BootCodeVersionPair;

/* Major, minor and sub-minor. */
typedef struct ComponentVersionPair {
  uint8_t Current[3];
  uint8_t New[3];
} ComponentVersionPair;

typedef struct ImageBuildDate {
  uint8_t Month;
  uint8_t Day;
  uint16_t Year;
} ImageBuildDate;

typedef struct FlashImageVersionRecord {
  BootCodeVersionPair NicBios;
  BootCodeVersionPair NicFcode;
  BootCodeVersionPair NicEfi;
  BootCodeVersionPair IscsiEfi;
  BootCodeVersionPair IscsiFcode;
  BootCodeVersionPair IscsiBios;
  BootCodeVersionPair FcBios;
  BootCodeVersionPair FcFcode;
  BootCodeVersionPair FcEfi;
  BootCodeVersionPair FcoeBios;
  BootCodeVersionPair FcoeFcode;
  BootCodeVersionPair FcoeEfi;
  ComponentVersionPair RiscFirmware;
  uint8_t Reserved1[6];
  ComponentVersionPair MpiFirmware;
  ComponentVersionPair EdcFirmware; /* of a Fenno image: the PEP firmware */
  ComponentVersionPair Multiboot;
  ComponentVersionPair MpiConfig;
  ComponentVersionPair Bootloader; /* of a Fenno image: the PEP soft ROM */
  ComponentVersionPair CrbInit;
  ComponentVersionPair Pegtune;
  ComponentVersionPair NicFirmware;
  ImageBuildDate BuildDate;
  uint8_t CurrentFfv[4]; /* the family firmware version: major, minor, unused, build */
  uint8_t NewFfv[4];     /* major, minor, build, sub-minor */
  uint8_t Reserved2[2];
  uint8_t ActivationLevel; /* of a Fenno image; 255 when its table is too old to have one */
  uint8_t Reserved3;
  uint16_t TableVersion; /* of a Fenno image's layout table */
} FlashImageVersionRecord;

#endif /* KAVU_FLASH_VERSIONS_H_ */
