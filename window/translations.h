// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (buttons and titles of the standard dialogs) in French, like
// the rest of the program.
#pragma once

namespace jourmois {

// Loads Qt's French translation from Qt's translations folder and installs it
// in the running application; true when it was found. Where the translation
// is not installed the dialogs keep Qt's English texts, without an error.
//
// Over it, always, the program's own names of keys where Qt's would read as
// something else on the page's menu: Home is « Origine », as French
// keyboards label it, not « Début », which is also one of the menu's items.
bool installFrenchTranslations();

} // namespace jourmois
