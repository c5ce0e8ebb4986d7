// The memory of a split read's result.
#ifndef QVL_SEISMIC_RESULTBUFFER_H
#define QVL_SEISMIC_RESULTBUFFER_H

#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/DataArray3d.h>
#include <qvl/cppUtil/DataArrayMemoryBuffer.h>
#include <qvl/cppUtil/DataType.h>

#include <cstddef>
#include <memory>

namespace qvl_seismic {

/// The samples of a split read's result: one block of heap memory that the
/// chunks are copied into. A large block (32 to 256 MiB) goes back, when
/// its last array lets it go, to a process-wide store of one block, and the
/// next large result takes it from there: glibc hands blocks above 32 MiB
/// back to the system when they are freed, so every large read would
/// otherwise have the system map and clear its memory afresh, which costs
/// more than the read's copy. At most one block is kept; the store is
/// guarded by a mutex. Contents of new memory are not initialised.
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
    void *storage() const final { return bytes_.get(); }
    /// Copies for copy-on-write are plain heap buffers.
    qvl_cppUtil::DataArrayMemoryBuffer *spawn(DataType type, unsigned int count) const override;

private:
    // Room for `count` elements of `type`, the first `kept` bytes kept.
    void reserve(DataType type, unsigned int count, std::size_t kept);

    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t capacity_ = 0;
    unsigned int count_ = 0;
    DataType type_;
};

/// A new result of `rows` × `columns` (× `depth`) samples of `type` in
/// storage order 0, over a ResultBuffer.
qvl_cppUtil::DataArray2d newResult(unsigned int rows, unsigned int columns, DataType type);
qvl_cppUtil::DataArray3d newResult(unsigned int rows, unsigned int columns, unsigned int depth, DataType type);

} // namespace qvl_seismic

#endif
