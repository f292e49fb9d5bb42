#pragma once
// Screens are built by a layout function registered under the screen's name.
// The layout creates the screen's labels, objects, buttons and controllers and
// wires the controllers' fields; it names every label and object field so
// front ends can show them. A screen owns all of that, its tasks and its
// delayed calls; all of it ends with the screen.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "engine/label.h"
#include "engine/task.h"

namespace engine {

class Engine;

class Screen {
 public:
  struct LabelField {
    std::string name;
    bool list;
    LabelList labels;
  };
  struct ObjectField {
    std::string name;
    bool list;
    ObjectList objects;
  };
  struct Button {
    std::string id;
    std::string caption;
    std::function<void()> press;
  };

  Screen(Engine& engine, std::string name);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  const std::string& name() const { return name_; }
  Engine& engine() const { return engine_; }

  // Layout building.
  Label& AddLabel(const std::string& field);
  LabelList AddLabels(const std::string& field, int count);
  ScreenObject& AddObject(const std::string& field, bool shown = true);
  ObjectList AddObjects(const std::string& field, int count, bool shown = true);
  void AddButton(std::string id, std::string caption, std::function<void()> press);
  template <class C, class... Args>
  C& AddController(Args&&... args) {
    auto owned = std::make_unique<C>(std::forward<Args>(args)...);
    C& c = *owned;
    Adopt(std::move(owned));
    return c;
  }

  // Lookup for front ends and tests. A missing name is a loud failure
  // (std::out_of_range).
  const std::vector<LabelField>& label_fields() const { return label_fields_; }
  const std::vector<ObjectField>& object_fields() const { return object_fields_; }
  const std::vector<Button>& buttons() const { return buttons_; }
  const LabelField& Labels(const std::string& field) const;
  const ObjectField& Objects(const std::string& field) const;
  void Press(const std::string& button_id);

  template <class C>
  C* Find() const {
    for (const auto& c : controllers_)
      if (auto* found = dynamic_cast<C*>(c.get())) return found;
    return nullptr;
  }

  TaskRunner& tasks() { return tasks_; }
  const TaskRunner& tasks() const { return tasks_; }

  // Runs Awake then Start of every controller. A hook or delayed call that
  // throws (anything) stops there with a diagnostic; the other controllers,
  // and the same controller's later hooks, go on. Tasks catch their own.
  void Create();
  // One frame's work: due delayed calls, Update hooks, tasks.
  void Frame(double now);

  void Schedule(double due, Controller& target, std::string method);
  bool HasTimers() const { return !timers_.empty(); }
  double NextDue() const;

 private:
  struct Timer {
    double due;
    Controller* target;
    std::string method;
  };
  void Adopt(std::unique_ptr<Controller> controller);
  void Guard(Controller& c, const char* hook, const std::function<void()>& body);

  Engine& engine_;
  std::string name_;
  std::deque<Label> labels_;
  std::deque<ScreenObject> objects_;
  std::vector<LabelField> label_fields_;
  std::vector<ObjectField> object_fields_;
  std::vector<Button> buttons_;
  std::vector<std::unique_ptr<Controller>> controllers_;
  std::vector<Timer> timers_;
  TaskRunner tasks_;
};

using Layout = std::function<void(Screen&)>;

// Loads screens by name. A load takes effect at the frame's safe point, when
// no controller of the old screen is on the stack; a second request in the
// same frame replaces the first.
class ScreenSystem {
 public:
  explicit ScreenSystem(Engine& engine) : engine_(engine) {}
  ~ScreenSystem();

  void Register(std::string name, Layout layout);
  bool Has(const std::string& name) const { return layouts_.count(name) > 0; }
  std::vector<std::string> Names() const;

  void Load(const std::string& name);
  // The screen's layout alone, not on show and never started: its labels
  // and objects as the layout leaves them, no task, no hook run.
  std::unique_ptr<Screen> BuildIdle(const std::string& name);
  bool Pending() const { return !pending_.empty(); }
  // Destroys the current screen and builds the pending one.
  void ApplyPending();
  void Unload();

  Screen* current() const { return current_.get(); }
  // Counts the screens built so far: tells a screen opened anew (even one of
  // the same name, at the same address) from the one before.
  unsigned long loads() const { return loads_; }

 private:
  Engine& engine_;
  std::map<std::string, Layout> layouts_;
  std::string pending_;
  unsigned long loads_ = 0;
  std::unique_ptr<Screen> current_;
};

}  // namespace engine
