// IndexIterator: a forward iterator over a container read by index whose
// operator[] hands out values (views made on the fly), not references; for
// range-for over such containers (Log.hpp's LogLines, the analytics capture).
#pragma once

#include <cstddef>
#include <iterator>

namespace sr {

template <class Container, class Value>
class IndexIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = const Value*;
    using reference = Value;
    IndexIterator() = default;
    IndexIterator(const Container* c, size_t i) : c_(c), i_(i) {}
    Value operator*() const { return (*c_)[i_]; }
    IndexIterator& operator++() {
        ++i_;
        return *this;
    }
    IndexIterator operator++(int) {
        IndexIterator before = *this;
        ++i_;
        return before;
    }
    bool operator==(const IndexIterator& o) const { return i_ == o.i_; }

private:
    const Container* c_ = nullptr;
    size_t i_ = 0;
};

} // namespace sr
