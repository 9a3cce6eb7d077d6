#include "platform/ui/UiModule.hpp"

namespace sr {

void RegisterUiModule() {}

} // namespace sr
