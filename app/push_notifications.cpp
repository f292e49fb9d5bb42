/*
 * Hooks two handlers into the engine's push client in Start and removes them in OnDestroy, as both
 * capture `this`. A token leads to the topic subscription, a message to a log line.
 */
#include "app/push_notifications.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace services {

void FirebaseNotificationController::Start() {
  client_ = &engine().push();
  token_handler_ = client_->AddTokenReceived([this](const engine::TokenReceivedEventArgs& t) { OnTokenReceived(t); });
  message_handler_ = client_->AddMessageReceived(
      [this](const engine::MessageReceivedEventArgs& e) { OnMessageReceived(e); });
}

void FirebaseNotificationController::OnDestroy() {
  // Null before Start and after a first OnDestroy, when there are no handlers to remove.
  if (!client_) return;
  client_->RemoveTokenReceived(token_handler_);
  client_->RemoveMessageReceived(message_handler_);
  client_ = nullptr;
}

void FirebaseNotificationController::OnTokenReceived(const engine::TokenReceivedEventArgs&) {
  client_->SubscribeAsync(kTopic);
}

void FirebaseNotificationController::OnMessageReceived(const engine::MessageReceivedEventArgs& e) {
  engine::Log("Received a new message from: " + e.Message.From);
}

}  // namespace services
