#include "services/AdsManagerWrapper.hpp"

AdsManagerWrapper& AdsManagerWrapper::Instance() {
    static AdsManagerWrapper instance;
    return instance;
}
