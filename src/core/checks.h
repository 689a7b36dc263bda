// Argument checks that read in the order the library performs them:
//
//   if (Status error = FirstError(Pointers(src, dst), Size(roi), Steps(src, dst))) return error;
//
// Each check answers StatusOk or its own status; FirstError returns the first that is not StatusOk. A check may
// also be a callable returning a Status, which runs only when every check before it has passed.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/byte_count.h"
#include "core/image_view.h"

namespace ruk {

namespace detail {
template <class C>
constexpr Status Evaluate(const C& check) {
  if constexpr (std::is_invocable_v<const C&>)
    return check();
  else
    return check;
}
template <class T>
constexpr const void* Address(const T* p) {
  return p;
}
template <class T, int C>
constexpr const void* Address(const ImageView<T, C>& view) {
  return view.data();
}
}  // namespace detail

template <class... Checks>
constexpr Status FirstError(const Checks&... checks) {
  Status result = StatusOk;
  (void)((result = detail::Evaluate(checks), result != StatusOk) || ...);
  return result;
}

// Required pointers, all at once: images (by their data), blocks, outputs.
template <class... Items>
constexpr Status Pointers(const Items&... items) {
  return ((detail::Address(items) == nullptr) || ...) ? StatusNullPointer : StatusOk;
}

constexpr Status Size(RoiSize size) { return size.width < 1 || size.height < 1 ? StatusBadSize : StatusOk; }
constexpr Status Positive(int value) { return value < 1 ? StatusBadSize : StatusOk; }

// A step must cover the row: it is compared, signed, with the row's bytes.
constexpr Status StepCovers(int step, int64_t rowBytes) { return step < rowBytes ? StatusBadStep : StatusOk; }
constexpr Status StepMultiple(int step, int elementSize) {
  return step % elementSize != 0 ? StatusStepNotMultiple : StatusOk;
}

template <class T, int C>
constexpr Status StepCovers(const ImageView<T, C>& view) {
  return StepCovers(view.step(), view.rowBytes());
}
template <class T, int C>
constexpr Status StepMultiple(const ImageView<T, C>& view) {
  return StepMultiple(view.step(), int(sizeof(T)));
}

// Every view's step covers its row (StatusBadStep), then every step is a whole number of elements.
template <class... Views>
constexpr Status StepsCover(const Views&... views) {
  Status result = StatusOk;
  (void)((result = StepCovers(views), result != StatusOk) || ...);
  return result;
}
template <class... Views>
constexpr Status StepsMultiple(const Views&... views) {
  Status result = StatusOk;
  (void)((result = StepMultiple(views), result != StatusOk) || ...);
  return result;
}
template <class... Views>
constexpr Status Steps(const Views&... views) {
  return FirstError(StepsCover(views...), StepsMultiple(views...));
}

constexpr Status ChannelOfInterest(int coi) { return coi < 1 || coi > 3 ? StatusBadChannelOfInterest : StatusOk; }

}  // namespace ruk
