#pragma once
// A controller is an object a screen's layout places on the screen. The
// screen calls its hooks: Awake when the screen has been created, Start right
// after every controller's Awake, Update once per frame, OnDestroy when the
// screen goes away. Methods registered by name can be called later by name.
#include <functional>
#include <map>
#include <string>

namespace engine {

class Engine;
class Screen;

class Controller {
 public:
  virtual ~Controller() = default;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}

  // Calls the method registered under `name` after `seconds` of the engine's
  // clock, unless the screen is gone by then.
  void Invoke(const std::string& name, double seconds);
  // Calls it now. An unknown name is a loud failure (std::invalid_argument).
  void CallMethod(const std::string& name);

  Screen& screen() const { return *screen_; }
  Engine& engine() const;

 protected:
  void RegisterMethod(std::string name, std::function<void()> method);

 private:
  friend class Screen;
  Screen* screen_ = nullptr;
  std::map<std::string, std::function<void()>> methods_;
};

}  // namespace engine
