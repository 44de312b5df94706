#pragma once
// Damage tracking without comparing pictures: every 16 × 16 block of a surface carries a tag.
// A write to a block gives it a tag never used before; a blit that fills a whole block from
// one block of its source hands the source's tag on (an edge block, narrower, takes the part
// it reaches), and a block of one colour (filled whole, or copied whole from blocks of that
// colour) has that colour's tag. So two blocks with one tag hold the same pixels as far as
// both reach, and a blit or a presentation skips every block whose tag it already has.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace dx7::detail {

class BlockTags {
  public:
    static constexpr int kBlock = 16;

    // Blocks for a picture of this size, each with a new tag.
    void Reset(int width, int height) {
        width_ = width;
        height_ = height;
        columns_ = (width + kBlock - 1) / kBlock;
        rows_ = (height + kBlock - 1) / kBlock;
        tags_.resize(static_cast<size_t>(columns_) * rows_);
        for (uint64_t& t : tags_)
            t = Fresh();
    }
    // New tags for every block that the pixel rectangle [left, right) × [top, bottom) touches.
    void Written(int left, int top, int right, int bottom) {
        if (!Clip(left, top, right, bottom)) return;
        for (int row = top / kBlock; row <= (bottom - 1) / kBlock; ++row) {
            for (int column = left / kBlock; column <= (right - 1) / kBlock; ++column)
                At(column, row) = Fresh();
        }
    }
    // Blocks that [left, right) × [top, bottom) covers whole are of the colour; the others
    // it touches hold new pixels.
    void Filled(int left, int top, int right, int bottom, uint16_t colour) {
        if (!Clip(left, top, right, bottom)) return;
        for (int row = top / kBlock; row <= (bottom - 1) / kBlock; ++row) {
            const bool rows = top <= row * kBlock && bottom >= row * kBlock + BlockHeight(row);
            for (int column = left / kBlock; column <= (right - 1) / kBlock; ++column) {
                const bool whole = rows && left <= column * kBlock &&
                                   right >= column * kBlock + BlockWidth(column);
                At(column, row) = whole ? Solid(colour) : Fresh();
            }
        }
    }
    // The colour's tag if every block that [left, right) × [top, bottom) touches has it, else 0.
    uint64_t SolidOver(int left, int top, int right, int bottom) const {
        const uint64_t first = At(left / kBlock, top / kBlock);
        if (!(first & kSolid)) return 0;
        for (int row = top / kBlock; row <= (bottom - 1) / kBlock; ++row) {
            for (int column = left / kBlock; column <= (right - 1) / kBlock; ++column) {
                if (At(column, row) != first) return 0;
            }
        }
        return first;
    }
    static uint64_t Solid(uint16_t colour) { return kSolid | colour; }

    uint64_t& At(int column, int row) {
        return tags_[static_cast<size_t>(row) * columns_ + column];
    }
    uint64_t At(int column, int row) const {
        return tags_[static_cast<size_t>(row) * columns_ + column];
    }
    // The tags of a row's blocks from this column on, one after the other.
    const uint64_t* From(int column, int row) const {
        return tags_.data() + static_cast<size_t>(row) * columns_ + column;
    }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel size of a block: 16, or less along the right and bottom edges.
    int BlockWidth(int column) const { return std::min(kBlock, width_ - column * kBlock); }
    int BlockHeight(int row) const { return std::min(kBlock, height_ - row * kBlock); }
    void swap(BlockTags& other) noexcept {
        std::swap(width_, other.width_);
        std::swap(height_, other.height_);
        std::swap(columns_, other.columns_);
        std::swap(rows_, other.rows_);
        tags_.swap(other.tags_);
    }

    // A tag no block has had; one counter for all surfaces, since tags are compared across them.
    static uint64_t Fresh() {
        static uint64_t next = 0;
        return ++next;
    }

  private:
    // Cuts the rectangle to the picture; false when nothing of it is left.
    bool Clip(int& left, int& top, int& right, int& bottom) const {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, width_);
        bottom = std::min(bottom, height_);
        return left < right && top < bottom;
    }

    static constexpr uint64_t kSolid = uint64_t{1} << 63;  // above every counted tag
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    std::vector<uint64_t> tags_;
};

}  // namespace dx7::detail
