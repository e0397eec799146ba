/*
 * Queues a menu choice, then right-clicks so the opened menu takes it.
 */
#include "tests/support/tv_session.h"

namespace kelvarin::testing {

int TvSession::Pick(MenuEntryId id) {
    host.menuChoices.push_back(id);
    return Run(MenuRequested{MouseButton::Right, {700, 1060}});
}

}  // namespace kelvarin::testing
