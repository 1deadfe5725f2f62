/*
 * Builds the tree of menus for the encryption configuration. AdapterEDifConfigurationMenu runs the
 * top menu, whose items either open a submenu or start a dialogue directly. Dialogues are wrapped
 * in Paused, so their last message stays on screen until a key is pressed; submenus are entered
 * without that pause.
 */
#include "menus/encryption/encryption_menu.h"

#include "menus/encryption/editor_frame.h"
#include "menus/encryption/editors.h"
#include "menus/encryption/proposal_menus.h"
#include "menus/encryption/remote_ports.h"
#include "menus/engine/prompts.h"
#include "vport/edif/display.h"

namespace kavu {
namespace {

// An item whose dialogue is followed by the pause.
MenuItem Paused(const char* text, int (*dialogue)()) {
  // The dialogue's result is kept across the pause and returned unchanged, so RunMenu still sees a
  // VUMO_QUIT. The function pointer is captured by copy, because the item outlives this call.
  return {.text = text, .action = [dialogue] {
            const int result = dialogue();
            PressEnter();
            return result;
          }};
}

int EDifConfigDisplayAllCfgMenu() {
  // Goes through ShowEDifConfig, so a file that no change may touch can still be displayed.
  return ShowEDifConfig(
      [](auto& list) { return DisplayHostEDifConfiguration(list, false, false); });
}

int EDifConfigAuthElsGroupMenu() {
  return RunMenu({.title = kEncryptionTitle,
                  .items = {Paused("Config Load Option", EDifConfigLoadAuthElsGroupMenu),
                            Paused("Config VMware Option", EDifConfigVMwareAuthElsGroupMenu)}});
}

int EDifConfigRekeyGroupMenu() {
  return RunMenu({
      .title = kEncryptionTitle,
      .items = {Paused("Reauth Time", EDifConfigReauthTimeRekeyGroupMenu),
                Paused("Rekey Time", EDifConfigRekeyTimeRekeyGroupMenu),
                Paused("Reauth Rekey Jitter", EDifConfigReauthRekeyJitterRekeyGroupMenu),
                Paused("IKE Auth Direct Child", EDifConfigIkeAuthDirectChildRekeyGroupMenu)},
  });
}

// Every way out of a proposal's menu leads back here.
int EDifConfigAlgorithmsMenu() {
  // The predicate answers false to each result, including the VUMO_RETURN_TO_PREV_MENU that a
  // proposal's Apply gives on success.
  return RunMenu({.title = kEncryptionTitle,
                  .items = {{.text = "ESP Proposal", .action = EDifConfigEspProposalMenu},
                            {.text = "IKE Proposal", .action = EDifConfigIKEProposalMenu}}},
                 [](int) { return false; });
}

Menu MENU_HBA_EDif_Configuration() {
  return {.title = kEncryptionTitle,
          .items = {Paused("Display Config", EDifConfigDisplayAllCfgMenu),
                    {.text = "Auth ELS Config", .action = EDifConfigAuthElsGroupMenu},
                    {.text = "Remote Ports Config", .action = MENU_Select_EDif_Group},
                    {.text = "Rekey Config", .action = EDifConfigRekeyGroupMenu},
                    Paused("Shared Secret Config", EDifConfigSharedSecretGroupMenu),
                    {.text = "Algorithm Config", .action = EDifConfigAlgorithmsMenu}}};
}

}  // namespace

// The parameter is unnamed because nothing here uses it.
int AdapterEDifConfigurationMenu(DeviceRecord*) {
  return ToHost(RunMenu(MENU_HBA_EDif_Configuration()));
}

}  // namespace kavu
