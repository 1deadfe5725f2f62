/* A host in plain C that knows nothing but the installed header and library.
 * Its argument is the installation directory. */
#include <kavu/kavu.h>
#include <stdio.h>

static void ListPorts(void) {
  /* An empty list has a null First, so nothing is printed. */
  for (const AdapterEntry* entry = KAVU_GetAdapterList()->First; entry; entry = entry->Next) {
    char status[KAVU_PORT_STATUS_SIZE];
    char firmware[16] = "";
    KAVU_GetAdapterPortStatus(entry, status);
    KAVU_GetFlashFirmwareVersion(entry, firmware, sizeof firmware);
    printf("port %u: %s %s %s\n", entry->Instance, entry->Model, firmware, status);
  }
}

static void NameLastPort(void) {
  /* Last is dereferenced unchecked, so the list must hold at least one port. */
  const AdapterEntry* entry = KAVU_FindAdapterInAdapterListByWWN(KAVU_GetAdapterList()->Last->WWPN);
  char alias[256] = "";
  KAVU_SetAdapterAlias(entry, "rack-7", 1);
  KAVU_Refresh();
  /* The entry was found before the refresh, so its pointer must outlive it. */
  KAVU_GetAdapterAlias(entry, alias, 1);
  printf("alias: %s\n", alias);
}

static void RunLine(void) {
  char program[] = "host", command[] = "-z", port[] = "9";
  /* The closing NULL is not counted in the 3 passed below. */
  char* words[] = {program, command, port, NULL};
  printf("result: %u\n", KAVU_FC_CommandLineProcessor(3, words));
}

int main(int argc, char** argv) {
  if (argc != 2 || KAVU_Initialize(argv[1]) != 0) return 1;
  ListPorts();
  NameLastPort();
  RunLine();
  /* RunLine's result is only printed; the exit status is the cleanup's. */
  return KAVU_Cleanup();
}
