/*
 * Derives a promoted game's identifier from its icon link.
 */
#include "services/AdIconsData.hpp"

// texLink is declared, and so filled, first; link has been moved from by then.
AdIconsData::AdIconsData(std::string link) : texLink(std::move(link)), appIdentifier(GetPackageNameFromLink(texLink)) {}

std::string AdIconsData::GetPackageNameFromLink(const std::string& link) {
    const size_t slash = link.rfind('/');
    std::string name = slash == std::string::npos ? link : link.substr(slash + 1);
    if (const size_t q = name.find('?'); q != std::string::npos) name.resize(q);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}
