/*
 * Keeps the launch options as text in one process-wide map and reads them back by name, giving the
 * caller's fallback when a name is absent.
 */
#include "platform/engine/Backend.hpp"

#include <cstdlib>

namespace sr {
namespace {
std::map<std::string, std::string>& Options() {
    static std::map<std::string, std::string> options;
    return options;
}
} // namespace

void LaunchOptions::Set(const std::string& name, const std::string& value) { Options()[name] = value; }

std::string LaunchOptions::Get(const std::string& name, const std::string& fallback) {
    auto it = Options().find(name);
    return it == Options().end() ? fallback : it->second;
}

bool LaunchOptions::Has(const std::string& name) { return Options().count(name) > 0; }

double LaunchOptions::GetNumber(const std::string& name, double fallback) {
    auto it = Options().find(name);
    if (it == Options().end()) return fallback;
    char* end = nullptr;
    // The whole value must parse: "0.5" gives 0.5, but "0.5x" gives the fallback, and so does an
    // empty value, where strtod leaves end at the start.
    const double v = std::strtod(it->second.c_str(), &end);
    return end && *end == '\0' && end != it->second.c_str() ? v : fallback;
}

void LaunchOptions::Clear() { Options().clear(); }

} // namespace sr
