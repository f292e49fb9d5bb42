/*
 * Each overload checks its label pointer before it looks at the blank flag, so a label the layout
 * left unwired fails a clear as well as a write.
 */
#include "engine/label.h"

#include "engine/errors.h"

namespace engine {
namespace {

Label& Checked(Label* label) {
  if (!label) throw RangeError("label not wired by the layout");
  return *label;
}

}  // namespace

void LabelWriter::Put(Label* label, const std::string& value) const {
  Checked(label).SetText(blank_ ? std::string() : value);
}

void LabelWriter::Put(const LabelList& labels, std::size_t i, const std::vector<std::string>& texts,
                      std::size_t j) const {
  Label& label = Checked(At(labels, i, "labels"));
  // At runs only when writing, so a clear can pass an empty text list.
  label.SetText(blank_ ? std::string() : At(texts, j, "texts"));
}

void LabelWriter::Put(Label* label, const std::vector<std::string>& texts, std::size_t j) const {
  Label& l = Checked(label);
  l.SetText(blank_ ? std::string() : At(texts, j, "texts"));
}

}  // namespace engine
