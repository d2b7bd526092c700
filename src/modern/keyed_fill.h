// The common part of the keyed generator's fills: the checks every fill
// makes in the same order (the generator, the count, then its own
// parameters and array), the generator's key, and the loop that gives each
// position its first words and its further draws.  The position advances
// only on success.
#pragma once

#include <cstdint>
#include <string_view>

#include "keyed/blocks.h"
#include "keyed/philox_lanes.h"
#include "modern/status.h"
#include "vrax.h"

namespace vrax::modern {

// The largest count of one keyed fill, 2^62.
constexpr std::int64_t kMaxKeyedCount = std::int64_t{1} << 62;

std::string reserved_report(std::string_view routine, std::uint32_t value);
std::string position_report(std::string_view routine, std::uint64_t position, std::int64_t n);
std::string exhausted_report(std::string_view routine, std::uint64_t position);

// VRAX_OK, or the status of the first failed check: g not null, g->reserved
// 0, 0 <= n <= 2^62 and position + n <= 2^64 - 1.
std::int32_t check_generator_and_count(std::string_view routine, const vrax_gen* g, std::int64_t n);

class KeyedFill {
 public:
  KeyedFill(std::string_view routine, vrax_gen* g, std::int64_t n) : routine_(routine), g_(g), n_(n) {}

  std::int32_t check_generator_and_count() const {
    return modern::check_generator_and_count(routine_, g_, n_);
  }
  std::int32_t number(std::string_view name, double value) const {
    return check_number(routine_, name, value);
  }
  std::int32_t finite(std::string_view name, double value) const {
    return check_finite(routine_, name, value);
  }
  std::int32_t array(std::string_view name, const void* out) const {
    return check_array(routine_, name, out, n_);
  }
  // A parameter outside its domain, with the report "name = value.  text".
  std::int32_t argument(std::string_view text) const;

  std::int64_t count() const { return n_; }
  std::uint64_t first() const { return g_->position; }
  keyed::Key key() const { return {g_->seed, g_->stream}; }
  void advance() const { g_->position += static_cast<std::uint64_t>(n_); }

  // out[k] = value(draws of position first + k) for k < n, where a value's
  // first words are its share of block (position div per_block, kind, 0):
  // 4 / per_block words, per_block = 1, 2 or 4.  A value that would exhaust
  // its draws is VRAX_EFAIL; otherwise the position advances by n.
  template <int PerBlock, class T, class Value>
  std::int32_t each(keyed::Kind kind, T* out, Value&& value) const {
    return each<PerBlock>(kind, out, [](const std::uint32_t*, T&) { return false; }, value);
  }

  // The same with a quick path: quick(words, result) is given the value's
  // first words and either sets the value and returns true, or returns false
  // and value(draws) forms it from the start.  quick must agree with value
  // wherever it returns true.
  template <int PerBlock, class T, class Quick, class Value>
  std::int32_t each(keyed::Kind kind, T* out, Quick&& quick, Value&& value) const {
    return each<PerBlock>(
        kind, out, [](std::uint64_t, std::uint64_t, T*) { return std::uint64_t{0}; }, quick, value);
  }

  // The same with a bulk path: where a chunk starts at a block's first value,
  // bulk(j, blocks, out) may write the values of up to `blocks` whole blocks
  // from block j on and returns how many it wrote (the rest take the chunk
  // path); its values must be those of quick.
  template <int PerBlock, class T, class Bulk, class Quick, class Value>
  std::int32_t each(keyed::Kind kind, T* out, Bulk&& bulk, Quick&& quick, Value&& value) const {
    return run<PerBlock>(
        kind, out, bulk, [&quick](std::uint64_t, const std::uint32_t* w, T& r) { return quick(w, r); },
        [&value](std::uint64_t, keyed::Draws& d) { return value(d); });
  }

  // The indexed form, for fills with parameters per value: quick(k, words,
  // result) and value(k, draws) are also given the value's index k in out
  // (0 <= k < n, in increasing order).
  template <int PerBlock, class T, class Quick, class Value>
  std::int32_t each_indexed(keyed::Kind kind, T* out, Quick&& quick, Value&& value) const {
    return run<PerBlock>(
        kind, out, [](std::uint64_t, std::uint64_t, T*) { return std::uint64_t{0}; }, quick, value);
  }

 private:
  template <int PerBlock, class T, class Bulk, class Quick, class Value>
  std::int32_t run(keyed::Kind kind, T* out, Bulk&& bulk, Quick&& quick, Value&& value) const {
    static_assert(PerBlock == 1 || PerBlock == 2 || PerBlock == 4);
    constexpr int kWords = 4 / PerBlock;
    // The first blocks are made kChunk at a time in vector lanes
    // (keyed/philox_lanes.h), then each value of the chunk takes its share.
    constexpr std::uint64_t kChunk = 128;
    const keyed::Key k = key();
    const std::uint64_t start = first();
    const std::uint64_t count = static_cast<std::uint64_t>(n_);
    try {
      alignas(32) std::uint32_t words[4 * kChunk];
      std::uint64_t done = 0;
      while (done < count) {
        const std::uint64_t i0 = start + done;
        const std::uint64_t offset = i0 % PerBlock;
        const std::uint64_t left = count - done;
        if (offset == 0 && left >= PerBlock) {
          const std::uint64_t whole = bulk(i0 / PerBlock, left / PerBlock, out + done);
          if (whole > 0) {
            done += whole * PerBlock;
            continue;
          }
        }
        const std::uint64_t wanted = (offset + left + PerBlock - 1) / PerBlock;
        const std::uint64_t made = wanted < kChunk ? wanted : kChunk;
        keyed::first_blocks(k, i0 / PerBlock, kind, static_cast<std::size_t>(made), words);
        const std::uint64_t values = made * PerBlock - offset < left ? made * PerBlock - offset : left;
        const std::uint32_t* share = words + offset * kWords;
        T* o = out + done;
        for (std::uint64_t t = 0; t < values; ++t, share += kWords) {
          if (quick(done + t, share, o[t])) continue;
          keyed::Draws draws(k, kind, i0 + t, share, kWords);
          o[t] = value(done + t, draws);
        }
        done += values;
      }
    } catch (const keyed::DrawsExhausted&) {
      return fail(VRAX_EFAIL, exhausted_report(routine_, start));
    }
    advance();
    return VRAX_OK;
  }

  std::string_view routine_;
  vrax_gen* g_;
  std::int64_t n_;
};

}  // namespace vrax::modern
