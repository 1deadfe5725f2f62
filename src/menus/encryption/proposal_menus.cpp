/*
 * Lets the user tick algorithms and apply them as a new ESP or IKE proposal. The marks live in the
 * shared objects esp_proposal and ike_proposal: RunProposalMenu loads them from the file, the
 * toggles change them in memory, and Apply builds the text and writes it.
 */
#include "menus/encryption/proposal_menus.h"

#include <span>

#include "frame/format.h"
#include "frame/status.h"
#include "menus/encryption/editor_frame.h"
#include "menus/engine/prompts.h"
#include "vport/edif/proposals.h"
#include "vport/edif/setters.h"
#include "vport/edif/syntax.h"

namespace kavu {
namespace {

// Consecutive rows of the IKE proposal.
struct IkeFamily {
  const char* item;
  const char* title;
  // Index of the family's first row in ike_proposal.rows(); count rows from there belong to it.
  size_t first;
  size_t count;
};

// The ranges adjoin and cover rows 0 to 9: 0-2, 3-5, 6-7 and 8-9. Adding or moving a row of the
// IKE proposal means adjusting them here.
constexpr IkeFamily kIkeFamilies[] = {
    {"Encryption Algorithms", "Encryption Algorithms", 0, 3},
    {"Integrity Algorithms", "Integrity Algorithm", 3, 3},
    {"Pseudo-random Functions", "Pseudo-random Functions", 6, 2},
    {"Diffie Hellman Groups", "Diffie-Hellman Groups", 8, 2},
};

// Marks that were left unapplied are dropped, lest they pass for the file's.
void ReadSelection(EDifProposal& proposal) {
  proposal.Clear();
  proposal.Update();
}

std::vector<MenuItem> Toggles(EDifProposal& proposal, std::span<const EDifAlgorithm> rows) {
  std::vector<MenuItem> items;
  for (const EDifAlgorithm& row : rows) {
    // The lambda refers to the row itself, not to a loop copy, so the rows must outlive the items.
    // The menu is built anew to show a changed mark.
    items.push_back({.text = Format("%-11s [%c]", row.name, row.selected ? 'x' : ' '),
                     .action = [&] { return proposal.Select(row.name, !row.selected); }});
  }
  return items;
}

// A selection that yields no text is not sent to the setter. After a failure the marks are kept
// and kOk is returned, so the user can correct them; after success they are read back from the
// file.
int Apply(EDifProposal& proposal) {
  const auto text = proposal.Build();
  const bool in_force =
      text && CmdLineEDifConfigSetGMacEncryption(kAlgorithmSection, proposal.key(), *text) == kOk;
  if (in_force) ReadSelection(proposal);
  PressEnter();
  return in_force ? VUMO_RETURN_TO_PREV_MENU : kOk;
}

// Takes a function instead of finished items, because the menu is rebuilt and each build needs the
// marks as they are then.
int RunProposalMenu(EDifProposal& proposal, const char* title, std::vector<MenuItem> (*choices)()) {
  ReadSelection(proposal);
  const auto build = [&] {
    Menu menu{.title = title, .items = choices()};
    menu.items.push_back({.text = "Apply", .action = [&] { return Apply(proposal); }});
    return menu;
  };
  return RunMenu(build, LeavesMenu);
}

int IkeFamilyMenu(const IkeFamily& family) {
  return RunMenu([&] {
    return Menu{
        .title = family.title,
        .items = Toggles(ike_proposal, ike_proposal.rows().subspan(family.first, family.count)),
        .policy = {.on_back = VUMO_RETURN_TO_SECOND_LEVEL_MENU}};
  });
}

std::vector<MenuItem> IkeFamilyItems() {
  std::vector<MenuItem> items;
  for (const IkeFamily& family : kIkeFamilies) {
    // Capturing family by reference is sound because it names an element of the static table,
    // which outlasts the loop.
    items.push_back({.text = family.item, .action = [&] { return IkeFamilyMenu(family); }});
  }
  return items;
}

}  // namespace

int EDifConfigEspProposalMenu() {
  return RunProposalMenu(esp_proposal, kEncryptionTitle,
                         [] { return Toggles(esp_proposal, esp_proposal.rows()); });
}

int EDifConfigIKEProposalMenu() {
  return RunProposalMenu(ike_proposal, "IKEv2 Cipher Suites", IkeFamilyItems);
}

}  // namespace kavu
