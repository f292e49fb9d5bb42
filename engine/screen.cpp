/*
 * Runs the life of a screen: a layout fills it with labels, objects, buttons and controllers,
 * Create starts the controllers, and Frame drives timers, Update hooks and tasks until the
 * destructor takes all down. Hooks and delayed calls go through Guard, which turns an exception
 * into a diagnostic. ScreenSystem holds the layouts by name and splits a change of screen in two:
 * Load only records the name, and ApplyPending does the swap.
 */
#include "engine/screen.h"

#include <cxxabi.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {
namespace {

std::string TypeName(const Controller& c) {
  int status = 0;
  // The demangled name is allocated with malloc, hence the free below, which accepts null. If
  // demangling fails, the raw type name is used.
  char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(c).name();
  std::free(name);
  return out;
}

}  // namespace

Engine& Controller::engine() const { return screen_->engine(); }

void Controller::Invoke(const std::string& name, double seconds) {
  // The due time is absolute, and the name is looked up only when the call falls due, so an
  // unknown name shows up then and not here.
  screen_->Schedule(engine().clock().Now() + seconds, *this, name);
}

void Controller::CallMethod(const std::string& name) {
  const auto it = methods_.find(name);
  if (it == methods_.end()) throw std::invalid_argument(TypeName(*this) + " has no method named \"" + name + "\"");
  it->second();
}

void Controller::RegisterMethod(std::string name, std::function<void()> method) {
  // Registering a name again replaces the earlier method.
  methods_[std::move(name)] = std::move(method);
}

Screen::Screen(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Screen::~Screen() {
  // Tasks and timers first: they may point into the controllers.
  tasks_.Clear();
  timers_.clear();
  // Last adopted goes first, and all controllers stay alive until every OnDestroy has run, so a
  // hook may still use another controller or a label.
  for (auto it = controllers_.rbegin(); it != controllers_.rend(); ++it)
    Guard(**it, "OnDestroy", [&] { (*it)->OnDestroy(); });
  controllers_.clear();
}

Label& Screen::AddLabel(const std::string& field) {
  // labels_ is a deque because growing it at the end leaves existing elements in place; the
  // pointers given out here and in AddLabels must stay valid as more are added.
  Label& l = labels_.emplace_back();
  label_fields_.push_back({field, false, {&l}});
  return l;
}

LabelList Screen::AddLabels(const std::string& field, int count) {
  LabelList list;
  for (int i = 0; i < count; ++i) list.push_back(&labels_.emplace_back());
  label_fields_.push_back({field, true, list});
  return list;
}

ScreenObject& Screen::AddObject(const std::string& field, bool shown) {
  ScreenObject& o = objects_.emplace_back();
  o.SetActive(shown);
  object_fields_.push_back({field, false, {&o}});
  return o;
}

ObjectList Screen::AddObjects(const std::string& field, int count, bool shown) {
  ObjectList list;
  for (int i = 0; i < count; ++i) {
    ScreenObject& o = objects_.emplace_back();
    o.SetActive(shown);
    list.push_back(&o);
  }
  object_fields_.push_back({field, true, list});
  return list;
}

void Screen::AddButton(std::string id, std::string caption, std::function<void()> press) {
  buttons_.push_back({std::move(id), std::move(caption), std::move(press)});
}

// When two fields share a name, the first one added is found.
const Screen::LabelField& Screen::Labels(const std::string& field) const {
  for (const auto& f : label_fields_)
    if (f.name == field) return f;
  throw std::out_of_range("screen " + name_ + " has no label field " + field);
}

const Screen::ObjectField& Screen::Objects(const std::string& field) const {
  for (const auto& f : object_fields_)
    if (f.name == field) return f;
  throw std::out_of_range("screen " + name_ + " has no object field " + field);
}

// The press runs without Guard, so what it throws reaches the caller.
void Screen::Press(const std::string& button_id) {
  for (const auto& b : buttons_)
    if (b.id == button_id) return b.press();
  throw std::out_of_range("screen " + name_ + " has no button " + button_id);
}

void Screen::Adopt(std::unique_ptr<Controller> controller) {
  // engine() and Invoke go through this pointer, so a controller can use them from its hooks but
  // not from its constructor.
  controller->screen_ = this;
  controllers_.push_back(std::move(controller));
}

void Screen::Guard(Controller& c, const char* hook, const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    Diagnose("screen " + name_ + ": " + TypeName(c) + "." + hook + " stopped: " + e.what());
  } catch (...) {
    Diagnose("screen " + name_ + ": " + TypeName(c) + "." + hook + " stopped: unknown failure");
  }
}

void Screen::Create() {
  // By index: a hook may not add controllers, but stay safe if one does.
  for (std::size_t i = 0; i < controllers_.size(); ++i)
    Guard(*controllers_[i], "Awake", [&] { controllers_[i]->Awake(); });
  for (std::size_t i = 0; i < controllers_.size(); ++i)
    Guard(*controllers_[i], "Start", [&] { controllers_[i]->Start(); });
}

// Delayed calls run before the Update hooks, and tasks last, so tasks see what both changed in
// this frame.
void Screen::Frame(double now) {
  // Due calls in the order they fall due; a call may schedule another.
  std::stable_sort(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
  // With now = 5 and due times 7, 3 and 5, the calls for 3 and 5 run and 7 stays.
  while (!timers_.empty() && timers_.front().due <= now) {
    // Taken out of the list before the call, because the method may schedule another timer and so
    // reallocate timers_.
    Timer t = std::move(timers_.front());
    timers_.erase(timers_.begin());
    Guard(*t.target, t.method.c_str(), [&] { t.target->CallMethod(t.method); });
  }
  for (std::size_t i = 0; i < controllers_.size(); ++i)
    Guard(*controllers_[i], "Update", [&] { controllers_[i]->Update(); });
  tasks_.RunFrame();
}

void Screen::Schedule(double due, Controller& target, std::string method) {
  timers_.push_back({due, &target, std::move(method)});
}

// Infinity means that no call is waiting; with due times 4.5 and 2 the answer is 2.
double Screen::NextDue() const {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& t : timers_) next = std::min(next, t.due);
  return next;
}

ScreenSystem::~ScreenSystem() { Unload(); }

void ScreenSystem::Register(std::string name, Layout layout) { layouts_[std::move(name)] = std::move(layout); }

std::vector<std::string> ScreenSystem::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, layout] : layouts_) names.push_back(name);
  return names;
}

void ScreenSystem::Load(const std::string& name) {
  if (!Has(name)) {
    // An unknown name leaves an earlier request of this frame standing.
    Diagnose("no screen named \"" + name + "\"");
    return;
  }
  pending_ = name;
}

void ScreenSystem::ApplyPending() {
  if (pending_.empty()) return;
  // The request is cleared before anything else runs, so a Load made by an OnDestroy, the layout
  // or a Start is kept for the next ApplyPending.
  const std::string name = std::move(pending_);
  pending_.clear();
  // The old screen goes first, so its OnDestroy hooks finish before the new layout builds
  // anything.
  Unload();
  current_ = std::make_unique<Screen>(engine_, name);
  ++loads_;
  // The lookup cannot fail: Load accepts registered names only, and layouts are never removed.
  layouts_.at(name)(*current_);
  current_->Create();
}

// Leaves current_, pending_ and loads_ alone. An unregistered name throws std::out_of_range, and
// destroying the result still runs OnDestroy on its controllers although Awake never ran.
std::unique_ptr<Screen> ScreenSystem::BuildIdle(const std::string& name) {
  auto screen = std::make_unique<Screen>(engine_, name);
  layouts_.at(name)(*screen);
  return screen;
}

// reset clears the pointer before it deletes the screen, so current() is already null while the
// OnDestroy hooks run.
void ScreenSystem::Unload() { current_.reset(); }

}  // namespace engine
