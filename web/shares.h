#pragma once
// Shares of something the server holds for its clients (connections, pages
// being made): at most `total` at once, and at most `each` for one client
// address, so that one client cannot take what the others need.
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace web {

class Shares {
 public:
  Shares(std::size_t total, std::size_t each) : total_(total), each_(each) {}

  // Takes one share for `address`; false (nothing taken) when either limit
  // is reached.
  bool Take(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto& mine = held_[address];
    if (count_ < total_ && mine < each_) {
      ++count_;
      ++mine;
      return true;
    }
    if (mine == 0) held_.erase(address);
    return false;
  }
  // Gives back a share Take gave `address`.
  void Give(const std::string& address) {
    std::lock_guard lock(mutex_);
    --count_;
    if (const auto it = held_.find(address); it != held_.end() && --it->second == 0) held_.erase(it);
  }
  void SetTotal(std::size_t total) {
    std::lock_guard lock(mutex_);
    total_ = total;
  }

 private:
  std::mutex mutex_;
  std::size_t total_, each_;
  std::size_t count_ = 0;
  std::unordered_map<std::string, std::size_t> held_;
};

}  // namespace web
