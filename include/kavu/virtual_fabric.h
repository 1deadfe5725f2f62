/* The user's virtual fabrics as the host sees them. They last until the next KAVU_Refresh or
 * KAVU_Cleanup. */
#ifndef KAVU_VIRTUAL_FABRIC_H_
#define KAVU_VIRTUAL_FABRIC_H_

#include "kavu/adapter_entry.h"

typedef struct UserVSANOption {
  int32_t vsan_id;                     /* 0 to 127 */
  int32_t qos;                         /* 0 to 7 */
  int32_t vport_ids[KAVU_VPORT_SLOTS]; /* of the ports bound to it; -1 marks a free slot */
  struct UserVSANOption* next;
} UserVSANOption;

#endif /* KAVU_VIRTUAL_FABRIC_H_ */
