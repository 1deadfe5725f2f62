/* What the host tells the menus about itself. */
#ifndef KAVU_MENU_INFO_H_
#define KAVU_MENU_INFO_H_

#include <stdint.h>

/* Shown at the top of every menu. */
typedef struct CoreMenuInfo {
  uint32_t Major;
  uint32_t Minor;
  uint32_t Sub;
  uint32_t Build;
  char Title[128];
} CoreMenuInfo;

#endif /* KAVU_MENU_INFO_H_ */
