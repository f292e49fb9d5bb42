/*
 * Queues tokens and messages posted from other threads and hands them to registered handlers when
 * Dispatch runs. One mutex guards the queues, handler maps and running marker, but it is released
 * around handlers and the wakeup callback, so both may call back into the client. Removal uses the
 * running marker and a condition variable to wait out a call in progress.
 */
#include "engine/push.h"

#include <random>

#include "engine/log.h"

namespace engine {

PushClient::HandlerId PushClient::AddTokenReceived(TokenHandler handler) {
  std::lock_guard lock(mutex_);
  token_handlers_.emplace(next_id_, std::move(handler));
  return next_id_++;
}

template <class Handler>
void PushClient::Remove(std::map<HandlerId, Handler>& handlers, HandlerId id) {
  std::unique_lock lock(mutex_);
  handlers.erase(id);
  // Waiting here would deadlock: the call being waited for is the one further up this same stack.
  if (std::this_thread::get_id() == running_on_) return;  // from inside a delivery
  // Ids start at 1, so the idle value 0 never matches one and the wait ends as soon as no handler
  // runs.
  delivered_.wait(lock, [&] { return running_ != id; });
}

void PushClient::RemoveTokenReceived(HandlerId id) { Remove(token_handlers_, id); }

PushClient::HandlerId PushClient::AddMessageReceived(MessageHandler handler) {
  std::lock_guard lock(mutex_);
  message_handlers_.emplace(next_id_, std::move(handler));
  return next_id_++;
}

void PushClient::RemoveMessageReceived(HandlerId id) { Remove(message_handlers_, id); }

void PushClient::SubscribeAsync(const std::string& topic) {
  {
    std::lock_guard lock(mutex_);
    subscriptions_.push_back(topic);
  }
  // The diagnostic, not the debug log: a person reads it under --verbose.
  Diagnose("push notifications: the app subscribed to the topic " + topic +
           " (news sent to every player); this program has no push service, so the "
           "subscription goes nowhere and no message arrives");
}

std::vector<std::string> PushClient::Subscriptions() const {
  std::lock_guard lock(mutex_);
  return subscriptions_;
}

void PushClient::IssueToken() {
  std::random_device rd;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token += kHex[rd() % 16];
  PostToken(std::move(token));
}

void PushClient::PostToken(std::string token) {
  {
    std::lock_guard lock(mutex_);
    tokens_.push_back({std::move(token)});
  }
  Wake();
}

void PushClient::PostMessage(PushMessage message) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back({std::move(message)});
  }
  Wake();
}

// Takes one event at a time until the queue or the handler map is empty. An event that a handler
// posts to the same queue is therefore delivered in this same call.
template <class Args, class Handler>
void PushClient::Deliver(std::deque<Args>& queue, const std::map<HandlerId, Handler>& handlers) {
  for (;;) {
    Args args;
    std::vector<HandlerId> ids;
    {
      std::lock_guard lock(mutex_);
      // Checked before the pop, so an event without a handler stays queued for a later Dispatch.
      if (queue.empty() || handlers.empty()) return;
      args = std::move(queue.front());
      queue.pop_front();
      // The ids are fixed per event: a handler added during its delivery first sees the next
      // event.
      for (const auto& [id, h] : handlers) ids.push_back(id);
    }
    // Handlers run unlocked, so they may add or remove handlers; one removed
    // meanwhile is skipped, and a removal elsewhere waits for the call to end.
    for (HandlerId id : ids) {
      Handler h;
      {
        std::lock_guard lock(mutex_);
        const auto it = handlers.find(id);
        if (it == handlers.end()) continue;
        // A copy is called, so a handler that removes itself does not destroy the function it is
        // running in.
        h = it->second;
        // Set under the same lock as the lookup: a concurrent Remove either erases the handler
        // before it is found or sees it running and waits.
        running_ = id;
        running_on_ = std::this_thread::get_id();
      }
      // A destructor does the reset so that a throwing handler also clears the marker; otherwise a
      // Remove of that id on another thread would wait forever.
      struct Done {
        PushClient& client;
        ~Done() {
          {
            std::lock_guard lock(client.mutex_);
            client.running_ = 0;
            client.running_on_ = {};
          }
          client.delivered_.notify_all();
        }
      } done{*this};
      h(args);
    }
  }
}

void PushClient::Dispatch() {
  // Tokens go before messages, so a message posted by a token handler still goes out in this pass,
  // while a token posted by a message handler waits for the next.
  Deliver(tokens_, token_handlers_);
  Deliver(messages_, message_handlers_);
}

bool PushClient::Deliverable() const {
  std::lock_guard lock(mutex_);
  return (!tokens_.empty() && !token_handlers_.empty()) || (!messages_.empty() && !message_handlers_.empty());
}

void PushClient::SetWakeup(std::function<void()> wakeup) {
  std::lock_guard lock(mutex_);
  wakeup_ = std::move(wakeup);
}

void PushClient::Wake() {
  std::function<void()> wakeup;
  {
    std::lock_guard lock(mutex_);
    // Copied out so that the callback runs unlocked and may itself call the client, whose mutex is
    // not recursive.
    wakeup = wakeup_;
  }
  if (wakeup) wakeup();
}

}  // namespace engine
