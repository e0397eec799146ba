// The modal dialogs a host shows for the core. Each may dispatch events while it is open, as every
// toolkit's modal loop does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/host/geometry.h"
#include "core/host/login_store.h"
#include "core/host/tv_search_host.h"

namespace kelvarin {

enum class BoxIcon { Information, Warning };
// How the user answered a question with Yes and No; NobodyToAsk where no desktop is there to ask on.
enum class QuestionAnswer { Yes, No, NobodyToAsk };

// How the user left the login dialog.
enum class LoginAnswer { Cancelled, Store, Forget };

// The channel-number input box, in layout pixels (hosts scale it with the screen), so that it can be kept on
// screen; it opens up and to the left of the pointer by this much.
inline constexpr double kInputBoxWidth = 360.0;
inline constexpr double kInputBoxHeight = 150.0;
inline constexpr double kInputBoxLeftOfPointer = 5000.0 / 15.0;
inline constexpr double kInputBoxAbovePointer = 120.0;

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // OK button only.
    virtual void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) = 0;
    // A question with Yes and No buttons.
    virtual QuestionAnswer AskYesNo(const std::string& text, const std::string& title) = 0;
    // Top-left corner in screen pixels; empty text on cancel.
    virtual std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                                 Point topLeft) = 0;
    // Asks for the TV's login name and password: the name field comes prefilled with login.name, the
    // password is masked and empty. Store: login holds what was entered; Forget: the user asked to remove
    // the stored login; Cancelled: nothing changes.
    virtual LoginAnswer LoginDialog(TvLogin& login) = 0;
    // Lets the user pick a TV. With nothing `listed`, it searches the network as `search` says, showing that
    // it searches and listing each TV found (name, model, address); when nothing is found it says so and what
    // to check. With TVs listed, it shows those. The picked TV; none when the user cancelled or nothing was
    // found.
    virtual std::optional<TvListing> FindTvDialog(const TvSearchRequest& search,
                                                  const std::vector<TvListing>& listed) = 0;
};

}  // namespace kelvarin
