# omniidl back end: a dependency file for the build system.
#
# omniidl's preprocessor writes a make-style dependency list (-Wp,-MD,file)
# but names its target after the IDL file, and Ninja only accepts a
# dependency file that names the rule's own output. This back end, run
# last in the same omniidl invocation, copies that list under the right
# target:
#   omniidl -Wp,-MD,<raw> ... -p <this directory> -bqvldepend \
#           -Wbraw=<raw>,out=<depfile>,target=<output>

import sys


def run(tree, args):
    options = dict(arg.split("=", 1) for arg in args)
    try:
        raw, out, target = options["raw"], options["out"], options["target"]
    except KeyError as missing:
        sys.stderr.write("qvldepend: missing argument %s\n" % missing)
        sys.exit(1)
    with open(raw) as source:
        text = source.read()
    colon = text.find(": ")
    if colon < 0:
        sys.stderr.write("qvldepend: %s is no dependency list\n" % raw)
        sys.exit(1)
    with open(out, "w") as sink:
        sink.write(target.replace(" ", "\\ ") + text[colon:])
