#include "results/ResultsModule.hpp"

#include "platform/engine/ClassInfo.hpp"
#include "results/MessageListner.hpp"
#include "results/PrivacyPolicyListner.hpp"
#include "results/WaitingListener.hpp"

void RegisterResultsModule() {
    sr::RegisterClass<MessageListner>();
    sr::RegisterClass<MessageTryCarListner>();
    sr::RegisterClass<UnlockMsgListner>();
    sr::RegisterClass<WaitingListener>();
    sr::RegisterClass<PrivacyPolicyListner>();
}
