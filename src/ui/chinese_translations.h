#pragma once

namespace vantaro {

// Qt's own Simplified Chinese texts, so that the standard dialogs and buttons (the file
// dialogs above all) speak the language of the rest of the window. Call once, after the
// application object exists. False when the translations are not installed: the standard
// dialogs then stay in English.
bool InstallChineseTranslations();

}  // namespace vantaro
