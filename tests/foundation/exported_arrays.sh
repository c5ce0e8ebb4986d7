#!/usr/bin/env bash
# Checks that the shared library exports every listed qvl_Array instance with
# exactly the members of the array's interface, no more and no fewer.
#   exported_arrays.sh <libqvl.so> <element type>...
set -euo pipefail
library=$1
shift

members='addElement(T const&)
addElement(T&)
count() const
findElement(T const&)
findElement(T&)
get(unsigned int) const
operator<(qvl_Array<T> const&) const
operator=(qvl_Array<T> const&)
operator==(qvl_Array<T> const&) const
operator[](unsigned int) const
qvl_Array(qvl_Array<T> const&)
qvl_Array(unsigned int)
reallocate(unsigned int, qvl_Array<T>::qvl_ReallocationMode, unsigned int)
removeElement(unsigned int)
resize(unsigned int)
set(unsigned int, T const&)
setSize(unsigned int)
size() const
unsharedElements()
~qvl_Array()'

# Spacing around ">" differs between the demangler's class and argument
# names; compare without it.
exported=$(nm -D --defined-only -C "$library" | sed -nE 's/^[0-9a-f]+ [TW] //p' | sed -E 's/ *> */>/g')
status=0
for element in "$@"; do
  instance="qvl_Array<$element>"
  expected=$(printf '%s\n' "$members" | sed "s|T|$element|g; s|^|$instance::|" | sed -E 's/ *> */>/g' | sort -u)
  actual=$(printf '%s\n' "$exported" | grep -F "$instance::" | grep -vF "qvl_Array<$instance" | sort -u || true)
  if [ "$expected" != "$actual" ]; then
    echo "$instance: exported members differ"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") || true
    status=1
  fi
done
[ $status -eq 0 ] && echo "$# instances export exactly the array's members"
exit $status
