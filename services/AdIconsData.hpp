// AdIconsData: the record of one promoted game: the link of its icon file, the
// store identifier read from that link's file name, and the icon itself.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.hpp"

class AdIconsData {
public:
    std::string texLink;
    std::string appIdentifier;
    std::shared_ptr<sr::Texture> tex;

    AdIconsData() = default;
    explicit AdIconsData(std::string link);

    // The last path segment without its query, less its last ".extension":
    // ".../com.example.game.png?v=2" gives "com.example.game"; a file name
    // without a "." gives "".
    static std::string GetPackageNameFromLink(const std::string& link);
};
