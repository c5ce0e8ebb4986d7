// qvl_Feature, qvl_EarthModel and qvl_FeatureRepresentation: the
// interpreted objects of a project, the model that holds them and their
// concrete forms. They refer to one another and are declared together;
// qvl_Feature.h and qvl_FeatureRepresentation.h name this header.
#ifndef QVL_EARTHMODEL_H
#define QVL_EARTHMODEL_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Color.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_InterpretationTypes.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_ShapeProperty.h>
#include <qvl/qvl_StringPair.h>

class qvl_EarthModel;
class qvl_FeatureRepresentation;

/// One interpreted object of an earth model: a horizon, a fault, another
/// geologic feature or a kind only the server knows. Earth models and
/// representations hand features out as plain qvl_Feature wrappers; narrow
/// them with qvl_GeologicFeature::narrow, qvl_Horizon::narrow and the like.
///
/// Nothing is cached: every read asks the server, every write is sent at
/// once. Copies hold their own reference. A stub without a reference is
/// refused with qvl_Entity's text ("Trying to instantiate an Entity object
/// using a NULL pointer"), as for every entity. narrow gives a nil wrapper
/// for a nil entity or one of another kind; with mustNarrow it throws
/// qvl_SystemException "Could not narrow the given entity object to a
/// Feature object. ", "The EpiInterpretation::Feature came back NULL. "
/// chained. Each member throws qvl_SystemException (or qvl_UserException for
/// arguments the server refuses) with its own message, the cause chained
/// or named in the trace.
class QVL_API qvl_Feature : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_Feature)
public:
    /// "Feature": the feature-kind text that asks an earth model for every
    /// feature. No member reads it.
    static const qvl_cppUtil::String FEATURE_KIND;

    /// The same object: equal ids (two requests). Throws "Could not compare
    /// this Feature with given Feature. ".
    bool operator==(const qvl_Feature &other) const;
    /// The ids in text order (two requests); same message.
    bool operator<(const qvl_Feature &other) const;

    /// The kind the server stores ("getKind call failed. "), which need not
    /// be the class's FEATURE_KIND.
    virtual qvl_cppUtil::String getKind() const;
    /// "getName call failed. ".
    qvl_cppUtil::String getName() const;
    /// "Could not setName of this Feature. ".
    void setName(const qvl_cppUtil::String &name);
    /// The stored colour, each component clamped to 255, with an empty
    /// colour name ("getColor call failed. ").
    qvl_Color getColor() const;
    /// Sends the three components cut to their low 16 bits; the colour name
    /// stays here ("Could not setColor of this Feature. ").
    void setColor(const qvl_Color &color);
    /// The feature's project. A nil feature throws "Could not getProject of
    /// this Feature. " with "Could not narrow to
    /// EpiInterpretation::Feature. " chained.
    qvl_Project getProject() const override;
};

extern template class QVL_API qvl_Array<qvl_Feature>;

/// The container of the interpretation done in one project: its features
/// and their representations. Earth models are made and edited by the
/// servers; this wrapper reads them.
///
/// Lists come back in the server's order, as plain qvl_Feature or
/// qvl_FeatureRepresentation wrappers (one request for the list, none per
/// element). A feature kind is one of the FEATURE_KIND texts of the feature
/// classes; which kinds a server accepts is the server's.
///
/// Copies, narrowing and the null stub as for qvl_Feature, with the texts
/// "Could not narrow the given entity object to a EarthModel object. " and
/// "The EpiInterpretation::EarthModel came back NULL. ".
class QVL_API qvl_EarthModel : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_EarthModel)
public:
    /// The same object: equal ids (two requests). Throws "Could not compare
    /// this EarthModel with given EarthModel. ".
    bool operator==(const qvl_EarthModel &other) const;
    bool operator<(const qvl_EarthModel &other) const;

    /// The earth models of `project` (an entity query). A nil project throws
    /// qvl_UserException "Couldn't return any EarthModel objects for given
    /// project. " with the trace entry "qvl_Project input parameter is nil. ",
    /// before any request.
    static qvl_Array<qvl_EarthModel> getEarthModelsInProject(const qvl_Project &project);

    /// "getName call failed. ".
    qvl_cppUtil::String getName() const;
    /// "getDescription call failed. ".
    qvl_cppUtil::String getDescription() const;
    /// "getPrimaryDomain call failed. ".
    qvl_InterpretationDomain getPrimaryDomain() const;
    /// "Could not getProject of this EarthModel. "; a nil model fails with
    /// "Could not narrow to EpiInterpretation::EarthModel. " chained.
    qvl_Project getProject() const override;
    /// The features of a kind; an empty kind is sent as it is ("Could not
    /// getFeatures from the EarthModel. ").
    qvl_Array<qvl_Feature> getFeatures(const qvl_cppUtil::String &featureKind) const;
    /// The representations of features of a kind. An empty kind throws
    /// qvl_UserException "Could not getFeatureRepresentations from the
    /// EarthModel. " with "Invald featureKind input parameter. " chained,
    /// without asking for the list.
    qvl_Array<qvl_FeatureRepresentation> getFeatureRepresentations(const qvl_cppUtil::String &featureKind) const;
    /// The representations of one feature. A nil feature throws
    /// qvl_UserException "Could not getRepresentationsByFeature from the
    /// EarthModel. " with the trace entry "qvl_Feature input parameter is
    /// nil. ", before any request.
    qvl_Array<qvl_FeatureRepresentation> getRepresentationsByFeature(const qvl_Feature &feature) const;
    /// Every representation ("Could not getAllRepresentations from the
    /// EarthModel. ").
    qvl_Array<qvl_FeatureRepresentation> getAllRepresentations() const;
    /// The representations of features of a kind tied to `origin` (see
    /// qvl_InterpretationTypes): each "SeismicGeometry" pair costs a session
    /// request and a data-key conversion before the list request. An empty
    /// kind fails as in getFeatureRepresentations ("Could not
    /// getRepresentationsByOrigin from the EarthModel. ").
    qvl_Array<qvl_FeatureRepresentation> getRepresentationsByOrigin(const qvl_cppUtil::String &featureKind,
                                                                    const qvl_Array<qvl_StringPair> &origin) const;
};

extern template class QVL_API qvl_Array<qvl_EarthModel>;

/// One concrete form of a feature inside an earth model: a horizon grid, a
/// fault polyline set. Horizon grids and fault polyline sets narrow to it.
///
/// Copies, narrowing and the null stub as for qvl_Feature, with the texts
/// "Could not narrow the given entity object to a FeatureRepresentation
/// object. " and "The EpiInterpretation::FeatureRepresentation came back
/// NULL. ". Each member asks the server once and throws with its own
/// message ("Could not getOrigins from FeatureRepresentation. "...).
class QVL_API qvl_FeatureRepresentation : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_FeatureRepresentation)
public:
    /// The same object: equal ids (two requests). Throws "Could not compare
    /// this FeatureRepresentation with given FeatureRepresentation. ".
    bool operator==(const qvl_FeatureRepresentation &other) const;
    bool operator<(const qvl_FeatureRepresentation &other) const;

    qvl_InterpretationDomain getPrimaryDomain() const;
    /// The model it belongs to; nil when the server names none.
    qvl_EarthModel getEarthModel() const;
    /// The feature it represents; nil when the server names none.
    qvl_Feature getFeature() const;
    /// Where it was derived from (see qvl_InterpretationTypes): a geometry
    /// as its data-key text (one more request each; a nil one as the empty
    /// text), a number as its text, other values as their text.
    qvl_Array<qvl_StringPair> getOrigins() const;
    qvl_Array<qvl_cppUtil::String> supportedShapePropertyTypes() const;
    /// Its shape properties, each as qvl_BaseShape::getShapeProperty reads
    /// one (a nil unit when it has none); one that cannot be read fails the
    /// whole call.
    qvl_Array<qvl_ShapeProperty> getRepresentationProperties() const;
};

extern template class QVL_API qvl_Array<qvl_FeatureRepresentation>;

#endif
