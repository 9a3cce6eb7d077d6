#include "services/AdIconHandler.hpp"

SR_DEFINE_CLASS(AdIconHandler)
