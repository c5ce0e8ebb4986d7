#!/usr/bin/env bash
# Checks the qvl_Array instances of the shared library and of programs built
# against it.
#
#   check-array-exports.sh <libqvl.so>
#     The library exports every instance below with exactly the array's
#     members, no more and no fewer, and no qvl_Array instance besides them
#     (the query types of data-store change listeners are generated wherever
#     they are used).
#   check-array-exports.sh <libqvl.so> <element type>...
#     The same for the instances over these element types only.
#   check-array-exports.sh --none <program>...
#     The programs define no qvl_Array member of their own: they use the
#     library's instances.
set -euo pipefail

# The exported instances, by the kind of their element.
numbers=(bool short "unsigned short" int "unsigned int" long "unsigned long" float double)
enumerations=(DataType qvl_VolumeStorageType qvl_VolumeStorageOrder qvl_InterpretationDomain
  qvl_HorizonPickReference)
listeners=("qvl_EventListener *" "qvl_DataStoreChangeEventListener *")
nested=("qvl_Array<float>" "qvl_Array<qvl_CoordPoint>" "qvl_Array<qvl_CoordSystemParameter>"
  "qvl_Array<qvl_Point2d>" "qvl_Array<qvl_StringPair>")
values=(qvl_cppUtil::String qvl_StringPair qvl_NumericRange
  qvl_AliasInfo qvl_ProjectIdentifier qvl_ProjectSetInfo qvl_SessionInfo qvl_UserInfo
  qvl_Entity::qvl_KeyException qvl_ColumnType qvl_QueryQualifier qvl_DSResultSet
  qvl_CoordPoint qvl_Point2d qvl_CoordSystemParameter qvl_FloatQuantity qvl_DoubleQuantity
  qvl_Line2dAnnotation qvl_Grid2dNodes qvl_Grid2dValues qvl_PolylineData qvl_ShapeProperty
  qvl_ShapePropertyStatistics qvl_Statistic
  qvl_FaultSegment qvl_PointFeature qvl_PolylineFeature qvl_PolygonalArea2d qvl_PolygonalArea2dFeature
  qvl_PointLayer qvl_PolylineLayer qvl_PolygonalArea2dLayer)
wrappers=(qvl_DataStoreType qvl_Project qvl_ProjectSet qvl_Session qvl_User
  qvl_Entity qvl_CoordSystem qvl_Unit
  qvl_Well qvl_WellBore qvl_WellBoreList qvl_WellLogTrace qvl_WellPick qvl_WellVelocity
  qvl_SeismicDataset qvl_SeismicGeometry qvl_SeismicGeometry3d qvl_LineGeometry2d qvl_LineGeometry2dSet
  qvl_PostStack2d qvl_PostStack3d qvl_BrickVolume
  qvl_BaseShape qvl_EarthModel qvl_Feature qvl_FeatureRepresentation qvl_GeologicFeature
  qvl_GeologicFault qvl_FaultPolylineSet qvl_Horizon qvl_HorizonGrid2d)
instances=("${numbers[@]}" "${enumerations[@]}" "${listeners[@]}" "${nested[@]}" "${values[@]}" "${wrappers[@]}")

# What every instance exports, T standing for the element type.
members='qvl_Array(unsigned int)
qvl_Array(qvl_Array<T> const&)
~qvl_Array()
operator=(qvl_Array<T> const&)
operator==(qvl_Array<T> const&) const
operator<(qvl_Array<T> const&) const
operator[](unsigned int) const
get(unsigned int) const
set(unsigned int, T const&)
addElement(T&)
addElement(T const&)
findElement(T&)
findElement(T const&)
size() const
count() const
setSize(unsigned int)
resize(unsigned int)
removeElement(unsigned int)
reallocate(unsigned int, qvl_Array<T>::qvl_ReallocationMode, unsigned int)'

# Demanglers differ in the blanks around ">" and before "*": compare
# without them. The three layer types are names of one template's
# instances; symbols carry the template's name.
normalise() {
  sed -E 's/qvl_(Point|Polyline|PolygonalArea2d)Layer/qvl_GISLayer<qvl_\1Feature>/g; s/ *> */>/g; s/ +\*/*/g'
}

# "<instance>\t<member>" for every defined qvl_Array member among the
# symbols `nm` prints (one "<address> <kind> <name>" per line): the
# instance is the name's leading qvl_Array<...>, brackets matched.
array_members() {
  sed -nE 's/^[0-9a-f]* *[TWVtwv] //p' | normalise | awk '
    index($0, "qvl_Array<") == 1 {
      depth = 0
      for (i = 10; i <= length($0); i++) {
        c = substr($0, i, 1)
        if (c == "<") depth++
        else if (c == ">" && --depth == 0) break
      }
      if (substr($0, i + 1, 2) == "::")
        print substr($0, 1, i) "\t" substr($0, i + 3)
    }' | sort -u
}

if [ "${1:-}" = "--none" ]; then
  shift
  status=0
  for program in "$@"; do
    own=$(nm -C --defined-only "$program" | array_members | cut -f1 | sort -u)
    if [ -n "$own" ]; then
      echo "$program defines members of these qvl_Array instances itself:"
      printf '  %s\n' "$own"
      status=1
    fi
  done
  [ $status -eq 0 ] && echo "$# programs define no qvl_Array member of their own"
  exit $status
fi

library=$1
shift
every=true
if [ $# -gt 0 ]; then
  instances=("$@")
  every=false
fi
exported=$(nm -D -C --defined-only "$library" | array_members)
status=0
expected_instances=""
for element in "${instances[@]}"; do
  instance=$(printf 'qvl_Array<%s>' "$element" | normalise)
  expected_instances+="$instance"$'\n'
  expected=$(printf '%s\n' "$members" | sed "s|T|$element|g" | normalise | sort -u)
  actual=$(printf '%s\n' "$exported" | awk -F '\t' -v i="$instance" '$1 == i { print $2 }')
  if [ "$expected" != "$actual" ]; then
    echo "$instance: exported members differ (< expected, > exported)"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
    status=1
  fi
done
others=""
if $every; then
  others=$(comm -13 <(printf '%s' "$expected_instances" | sort -u) <(printf '%s\n' "$exported" | cut -f1 | sort -u))
fi
if [ -n "$others" ]; then
  echo "instances exported that are not in the list:"
  printf '  %s\n' "$others"
  status=1
fi
if [ $status -eq 0 ] && ! $every; then
  echo "${#instances[@]} instances export exactly the array's $(printf '%s\n' "$members" | wc -l) members"
elif [ $status -eq 0 ]; then
  echo "${#instances[@]} instances (${#numbers[@]} numbers, ${#enumerations[@]} enumerations," \
    "${#listeners[@]} listener pointers, ${#nested[@]} nested arrays, ${#values[@]} value classes," \
    "${#wrappers[@]} remote wrappers) export exactly the array's $(printf '%s\n' "$members" | wc -l) members"
fi
exit $status
