// What the fuzz targets of sample replies share: a reply's sequence of a
// chosen sample type made of the input's bytes.
#ifndef QVL_FUZZ_FUZZSAMPLES_H
#define QVL_FUZZ_FUZZSAMPLES_H

#include <EpTypes.hh>

#include <cstring>
#include <vector>

// The size of a sample of type 0 to 5 (BYTE_TYPE to UBYTE_TYPE).
inline unsigned int sampleSize(int type)
{
    static const unsigned int sizes[] = {1, 2, 4, 4, 8, 1};
    return sizes[type];
}

// A sequence of `type` holding `bytes` (a whole number of its samples).
inline EpTypes::DataSequence samplesOf(int type, const std::vector<unsigned char> &bytes)
{
    const CORBA::ULong count = static_cast<CORBA::ULong>(bytes.size() / sampleSize(type));
    EpTypes::DataSequence sequence;
    auto put = [&](auto &seq) {
        seq.length(count);
        if (count != 0)
            std::memcpy(seq.get_buffer(), bytes.data(), bytes.size());
    };
    switch (type) {
    case 0: {
        DosTypes::ByteSeq seq;
        put(seq);
        sequence.byteValues(seq);
        break;
    }
    case 1: {
        DosTypes::ShortSeq seq;
        put(seq);
        sequence.shortValues(seq);
        break;
    }
    case 2: {
        DosTypes::LongSeq seq;
        put(seq);
        sequence.longValues(seq);
        break;
    }
    case 3: {
        DosTypes::FloatSeq seq;
        put(seq);
        sequence.floatValues(seq);
        break;
    }
    case 4: {
        DosTypes::DoubleSeq seq;
        put(seq);
        sequence.doubleValues(seq);
        break;
    }
    default: {
        EpTypes::UByteSeq seq;
        put(seq);
        sequence.ubyteValues(seq);
        break;
    }
    }
    return sequence;
}

#endif
