#pragma once
// The field a mode command's mask marks: the bits that are 0 in the mask. The
// reply decoders take fields apart with it.
namespace scc {

struct MaskField {
    int shift = 0;  // position of the field's lowest bit
    int count = 0;  // number of bits; 0 for a mask without a 0 bit (FF)
};

inline MaskField maskFieldOf(long long mask)
{
    MaskField f;
    const long long z = 255 - (mask & 0xFF);
    if (z == 0)
        return f;
    while (((z >> f.shift) & 1) == 0)
        ++f.shift;
    for (long long bits = z; bits != 0; bits >>= 1)
        f.count += static_cast<int>(bits & 1);
    return f;
}

// The field's value in data, shifted down to bit 0.
inline long long fieldValue(long long data, MaskField f)
{
    return (data >> f.shift) % (1LL << f.count);
}

}  // namespace scc
