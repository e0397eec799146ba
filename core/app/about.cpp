#include "core/app/about.h"

namespace kelvarin {

std::string AboutText(const Version& version) {
    // Two breaks in a row leave an empty line between paragraphs.
    const std::string br = "\r\n";
    return ProductNameAndVersion(version) + br + br + kCopyrightNotice + "." + br + br +
           "Kelvarin remote-controls a Sharp Smart TV over the local network from an icon in the taskbar's "
           "notification area." +
           br + br + "https://kelvarin.example.org/" + br + br +
           "Sharp is a registered trademark of Sharp Corporation. This tool is not related to Sharp Corporation in "
           "any way." +
           br + "This program comes without any warranty; you use it at your own risk.";
}

}  // namespace kelvarin
