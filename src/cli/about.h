// What the library says about itself: its version and its exit codes.
#pragma once

namespace kavu {

// The VersionInfo element, alone or as a document.
void XML_EmitAppBuildInfo(bool with_frame);

// Lists the exit-code file, as text or as a document. 0, or 1 when it cannot be opened.
int DisplayAppExitCodes();
int XML_DisplayAppExitCodes();

}  // namespace kavu
