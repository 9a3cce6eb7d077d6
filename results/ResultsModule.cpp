/*
 * Makes the message, result, pause and other dialog classes, along with MoveObject, known to the
 * engine's class registry.
 */
#include "results/ResultsModule.hpp"

#include "platform/engine/ClassInfo.hpp"
#include "results/LevelCompleteListner.hpp"
#include "results/LevelFailListner.hpp"
#include "results/MessageListner.hpp"
#include "results/MoveObject.hpp"
#include "results/OutOfTimeListner.hpp"
#include "results/PauseListner.hpp"
#include "results/PrivacyPolicyListner.hpp"
#include "results/RateUsListner.hpp"
#include "results/ReviveListner.hpp"
#include "results/WaitingListener.hpp"

// RegisterClass takes the type as a template argument, so each class has to be declared by an
// include above. There is no guard here against a second call; what one does rests with
// RegisterClass.
void RegisterResultsModule() {
    sr::RegisterClass<MessageListner>();
    sr::RegisterClass<MessageTryCarListner>();
    sr::RegisterClass<UnlockMsgListner>();
    sr::RegisterClass<WaitingListener>();
    sr::RegisterClass<PrivacyPolicyListner>();
    sr::RegisterClass<LevelCompleteListner>();
    sr::RegisterClass<LevelFailListner>();
    sr::RegisterClass<ReviveListner>();
    sr::RegisterClass<OutOfTimeListner>();
    sr::RegisterClass<PauseListner>();
    sr::RegisterClass<RateUsListner>();
    sr::RegisterClass<MoveObject>();
}
