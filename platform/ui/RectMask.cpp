#include "platform/ui/RectMask.hpp"

namespace sr {

SR_DEFINE_CLASS(RectMask)

} // namespace sr
