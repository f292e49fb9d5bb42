/*
 * Registers two callbacks with the engine's push client, one that subscribes to a topic when a
 * token arrives and one that logs a message's sender, and takes both off again on destroy.
 */
#include "services/push_notifications.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace services {

void FirebaseNotificationController::Start() {
  client_ = &engine().push();
  token_handler_ = client_->AddTokenReceived(
      [this](const void* sender, const engine::TokenReceivedEventArgs& t) {
        OnTokenReceived(sender, t);
      });
  message_handler_ = client_->AddMessageReceived(
      [this](const void* sender, const engine::MessageReceivedEventArgs& e) {
        OnMessageReceived(sender, e);
      });
}

void FirebaseNotificationController::OnDestroy() {
  // Null before Start and after a first OnDestroy, so a repeated call does nothing.
  if (!client_) return;
  // Both callbacks capture `this`, so they must come off before the object goes.
  client_->RemoveTokenReceived(token_handler_);
  client_->RemoveMessageReceived(message_handler_);
  client_ = nullptr;
}

void FirebaseNotificationController::OnTokenReceived(const void*,
                                                     const engine::TokenReceivedEventArgs&) {
  client_->SubscribeAsync(kTopic);
}

void FirebaseNotificationController::OnMessageReceived(const void*,
                                                       const engine::MessageReceivedEventArgs& e) {
  engine::Log("Received a new message from: " + e.Message.From);
}

}  // namespace services
