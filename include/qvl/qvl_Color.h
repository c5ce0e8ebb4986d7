// qvl_Color: a colour as a name and red, green and blue components.
#ifndef QVL_COLOR_H
#define QVL_COLOR_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>

/// A colour: a name (possibly empty) and red, green and blue components
/// from 0 to 255. Features, well picks and shape properties carry colours.
///
/// The framework keeps the names of its colours in the reference-value
/// service, in the map {"Quorvel", "Color"} of the set {"Quorvel",
/// "RGBColors"}, whose bindings lead from "red:green:blue" (decimal
/// components) to a name. `getColor` and `getColorName` ask it; everything
/// else is local and reports nothing.
///
/// A plain value: copies own their name and share nothing. There is no
/// lock; `getColorName` may write the colour's own name (see there), so a
/// colour that several threads use needs the caller's lock around it.
class QVL_API qvl_Color {
public:
    /// The default colour: name "UNKNOWN", components 255, 255, 255.
    qvl_Color();
    /// Each component below 256 as it is, any larger one as 255; an empty
    /// name.
    qvl_Color(unsigned red, unsigned green, unsigned blue);
    /// The packed form 0xRRGGBB: red from bits 16 to 23, green from bits 8
    /// to 15, blue from bits 0 to 7; bits 24 to 31 are ignored. An empty
    /// name.
    explicit qvl_Color(unsigned packed);
    qvl_Color(const qvl_Color &other);
    ~qvl_Color();

    /// Copies the name and the components; assigning a colour to itself
    /// leaves it unchanged.
    qvl_Color &operator=(const qvl_Color &other);

    /// True when the three components and the names are equal (names byte
    /// for byte): equal components with different names are different
    /// colours.
    bool operator==(const qvl_Color &other) const;
    /// True only when the red, the green, the blue component and the name
    /// are each less than the other colour's (the names byte-wise, as
    /// qvl_cppUtil::String orders texts: an empty name before any other,
    /// two empty names never). Not a total order.
    bool operator<(const qvl_Color &other) const;

    unsigned getRed() const;
    unsigned getGreen() const;
    unsigned getBlue() const;
    /// The packed form: (red << 16) | (green << 8) | blue.
    unsigned getRGB() const;

    /// The colour the reference data names `colorName` (the first binding
    /// whose name equals it exactly, case-sensitive), with an empty name. A
    /// name the map does not hold gives the components 255, 255, 255 with
    /// that name; that is no failure.
    ///
    /// Throws qvl_SystemException "Could not create a color object from
    /// given colorName. " when the reference-value service cannot be
    /// reached, the set or the map is missing, a request fails, or the
    /// matching binding's source name is not three colon-separated decimal
    /// integers.
    static qvl_Color getColor(const qvl_cppUtil::String &colorName);

    /// The colour's name when it has one, without asking anything.
    /// Otherwise the name the reference data binds to this colour's
    /// components; when none is bound to them exactly, the name of the
    /// nearest bound colour (smallest squared distance of the components,
    /// the earlier binding on a tie), which then also becomes this colour's
    /// own name, although the member is const: a later call answers from
    /// it.
    ///
    /// Throws qvl_SystemException "Could not find a color name matching
    /// this color. " when the reference-value service cannot be reached,
    /// the set or the map is missing, a request fails, the map holds no
    /// bindings to search, or a source name is not three colon-separated
    /// decimal integers.
    qvl_cppUtil::String getColorName() const;

private:
    mutable qvl_cppUtil::String name;
    unsigned red;
    unsigned green;
    unsigned blue;
};

#endif
