// The memory of a bulk read's result as a data array holds it.
#ifndef QVL_FOUNDATION_RESULTBUFFER_H
#define QVL_FOUNDATION_RESULTBUFFER_H

#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/DataArray3d.h>
#include <qvl/cppUtil/DataArrayMemoryBuffer.h>
#include <qvl/cppUtil/DataType.h>

#include <cstddef>

namespace qvl_bulk {

/// The samples of a bulk read's result: one block of the bulk-memory store
/// (foundation/BulkMemory.h), which the replies are received into. When its
/// last array lets it go, the block goes back to the store, and the next
/// result of about its size takes it with its pages in place. Contents of
/// a new block are not initialised: the read writes every sample.
class ResultBuffer final : public qvl_cppUtil::DataArrayMemoryBuffer {
public:
    ResultBuffer(DataType type, unsigned int count);
    ~ResultBuffer() override;
    ResultBuffer(const ResultBuffer &) = delete;
    ResultBuffer &operator=(const ResultBuffer &) = delete;

    DataType dataType() const override { return type_; }
    void setDataType(DataType type) override;
    void setDataTypeAndSize(DataType type, unsigned int count) override;
    void setSize(unsigned int count, bool keep) override;
    unsigned int size() const override { return count_; }
    void *storage() const final { return bytes_; }
    /// Copies for copy-on-write are plain heap buffers.
    qvl_cppUtil::DataArrayMemoryBuffer *spawn(DataType type, unsigned int count) const override;

private:
    // Room for `count` elements of `type`, the first `kept` bytes kept.
    void reserve(DataType type, unsigned int count, std::size_t kept);

    void *bytes_ = nullptr;
    std::size_t capacity_ = 0;
    unsigned int count_ = 0;
    DataType type_;
};

/// A new result of `rows` × `columns` (× `depth`) samples of `type` in
/// storage order 0, over a ResultBuffer; more samples than one array holds
/// are refused as the arrays refuse them.
qvl_cppUtil::DataArray2d newResult(unsigned int rows, unsigned int columns, DataType type);
qvl_cppUtil::DataArray3d newResult(unsigned int rows, unsigned int columns, unsigned int depth, DataType type);

} // namespace qvl_bulk

#endif
