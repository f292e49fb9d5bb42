#pragma once
// Subscribes the installation to the topic every client reports a
// registration token for, and logs the sender of every message that reaches
// the running program. Placed on a screen by its layout.
#include "engine/controller.h"
#include "engine/push.h"

namespace services {

class FirebaseNotificationController : public engine::Controller {
 public:
  static constexpr const char* kTopic = "/topics/all";

  void Start() override;
  void OnDestroy() override;

  void OnTokenReceived(const engine::TokenReceivedEventArgs& token);
  void OnMessageReceived(const engine::MessageReceivedEventArgs& e);

 private:
  engine::PushClient* client_ = nullptr;
  engine::PushClient::HandlerId token_handler_ = 0;
  engine::PushClient::HandlerId message_handler_ = 0;
};

}  // namespace services
