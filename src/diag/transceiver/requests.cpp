#include "diag/transceiver/requests.h"

#include "command/hooks.h"

namespace kavu {
namespace {

std::optional<EdcOptions> edc_options;
std::optional<SfpUpdateOptions> sfp_update_options;

const Hook forget_requests(HookEvent::kCommandReset, [] {
  FreeUserEdcInputs();
  FreeSfpUpdateOptions();
});

}  // namespace

std::optional<EdcOptions>& GetUserEdcInputs() { return edc_options; }

std::optional<SfpUpdateOptions>& GetSfpUpdateOptions() { return sfp_update_options; }

}  // namespace kavu
