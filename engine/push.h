#pragma once
// The push-messaging client. It issues a registration token when the program
// starts and delivers messages; both arrive as events. Events may be posted
// from any thread: they are queued and handed to the handlers on the frame
// thread by Dispatch(), and an event is held until a handler of its kind is
// registered. Handlers may be added and removed from any thread; a removal
// returns once the handler is not running (unless it is called from the
// handler's own delivery, on the frame thread), so what the handler points to
// may go right after. Threads that post must be done before the client is
// destroyed.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct PushMessage {
  std::string From;
  std::string Data;
};

struct TokenReceivedEventArgs {
  std::string Token;
};

struct MessageReceivedEventArgs {
  PushMessage Message;
};

class PushClient {
 public:
  using HandlerId = std::uint64_t;
  using TokenHandler = std::function<void(const TokenReceivedEventArgs&)>;
  using MessageHandler = std::function<void(const MessageReceivedEventArgs&)>;

  HandlerId AddTokenReceived(TokenHandler handler);
  void RemoveTokenReceived(HandlerId id);
  HandlerId AddMessageReceived(MessageHandler handler);
  void RemoveMessageReceived(HandlerId id);

  // A subscription request; nothing waits for it.
  void SubscribeAsync(const std::string& topic);
  std::vector<std::string> Subscriptions() const;

  // Event sources (any thread).
  void IssueToken();
  void PostToken(std::string token);
  void PostMessage(PushMessage message);

  // Frame thread: hands the queued events to the handlers registered now.
  void Dispatch();
  // Some queued event has a handler to go to.
  bool Deliverable() const;

  // Called after an event was posted, so a sleeping frame loop wakes up.
  void SetWakeup(std::function<void()> wakeup);

 private:
  template <class Args, class Handler>
  void Deliver(std::deque<Args>& queue, const std::map<HandlerId, Handler>& handlers);
  template <class Handler>
  void Remove(std::map<HandlerId, Handler>& handlers, HandlerId id);
  void Wake();

  mutable std::mutex mutex_;
  std::condition_variable delivered_;
  HandlerId running_ = 0;  // the handler being called, 0 when none
  std::thread::id running_on_;
  HandlerId next_id_ = 1;
  std::map<HandlerId, TokenHandler> token_handlers_;
  std::map<HandlerId, MessageHandler> message_handlers_;
  std::deque<TokenReceivedEventArgs> tokens_;
  std::deque<MessageReceivedEventArgs> messages_;
  std::vector<std::string> subscriptions_;
  std::function<void()> wakeup_;
};

}  // namespace engine
