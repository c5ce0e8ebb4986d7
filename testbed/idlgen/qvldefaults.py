# omniidl back end: default servants for the testbed.
#
# omniORB skeletons make every operation of an interface and of all its
# bases pure virtual, so a servant of a deep interface would have to write
# every one of them. For each interface of the main IDL file this back end
# emits a class, qvl_defaults::<Module>_<Interface>, that answers every
# operation and attribute (its own and inherited ones, the standard COS
# bases included) with CORBA::NO_IMPLEMENT. Testbed servants derive from it
# and override only what their tests need.
#
# Every generated class also routes its requests through
# qvl_defaults::intercept() (QvlDefaults.h), where the testbed keeps its
# journal and its injected replies, and registers a factory under its
# repository ID so fixtures can serve a plain default object of any
# interface.
#
# Use beside the C++ back end, in the same run:
#   omniidl -bcxx -Wba -p <this directory> -bqvldefaults File.idl
# which writes FileDefaults.hh and FileDefaults.cc.

import os

from omniidl import idlast, idlvisitor
from omniidl_be import cxx as cxxbe
from omniidl_be.cxx import ast, call, id, iface, types


def _prepare(tree):
    # The C++ back end sets up the name environments and the helper
    # modules' state when it runs; run alone, do the same here.
    if cxxbe.run_before:
        return
    call.init()
    iface.init()
    ast.__init__(tree)
    tree.accept(id.WalkTree())


def _class_name(interface):
    return "_".join(id.Name(interface.scopedName()).fullName())


class _Collect(idlvisitor.AstVisitor):
    def __init__(self):
        self.interfaces = []

    def visitAST(self, node):
        for decl in node.declarations():
            if decl.mainFile():
                decl.accept(self)

    def visitModule(self, node):
        for decl in node.definitions():
            decl.accept(self)

    def visitInterface(self, node):
        if not node.local() and not node.abstract():
            self.interfaces.append(node)


def _members(interface):
    """C++ signatures of every operation and attribute accessor of the
    interface and its bases, each once."""
    result = []
    seen = set()
    for source in [interface] + ast.allInherits(interface):
        for callable_ in source.callables():
            if isinstance(callable_, idlast.Attribute):
                attr_type = types.Type(callable_.attrType())
                for identifier in callable_.identifiers():
                    name = id.mapID(identifier)
                    getter = "%s %s()" % (attr_type.op(types.RET), name)
                    if getter not in seen:
                        seen.add(getter)
                        result.append(getter)
                    if not callable_.readonly():
                        setter = "void %s(%s)" % (name, attr_type.op(types.IN))
                        if setter not in seen:
                            seen.add(setter)
                            result.append(setter)
            elif isinstance(callable_, idlast.Operation):
                params = [types.Type(p.paramType()).op(types.direction(p),
                                                       use_out=0)
                          for p in callable_.parameters()]
                if callable_.contexts():
                    params.append("::CORBA::Context_ptr")
                signature = "%s %s(%s)" % (
                    types.Type(callable_.returnType()).op(types.RET),
                    id.mapID(callable_.identifier()),
                    ", ".join(params))
                if signature not in seen:
                    seen.add(signature)
                    result.append(signature)
    return result


def _split(signature):
    """Splits 'T name(args)' into ('T', 'name(args)')."""
    head = signature[:signature.index("(")]
    cut = head.rindex(" ")
    return signature[:cut], signature[cut + 1:]


def run(tree, args):
    _prepare(tree)
    basename = os.path.splitext(os.path.basename(tree.file()))[0]

    collect = _Collect()
    tree.accept(collect)

    guard = "QVL_DEFAULTS_%s_HH" % basename.upper()
    hh = []
    cc = []
    hh.append("// Generated from %s.idl by qvldefaults. Do not edit.\n"
              % basename)
    hh.append("#ifndef %s\n#define %s\n\n" % (guard, guard))
    hh.append('#include "QvlDefaults.h"\n#include <%s.hh>\n\n' % basename)
    hh.append("namespace qvl_defaults {\n")

    cc.append("// Generated from %s.idl by qvldefaults. Do not edit.\n"
              % basename)
    cc.append('#include "%sDefaults.hh"\n\n' % basename)
    cc.append("namespace qvl_defaults {\n")

    registrations = []
    for interface in collect.interfaces:
        name = _class_name(interface)
        skeleton = "POA_" + id.Name(interface.scopedName()).fullyQualify()
        members = _members(interface)

        hh.append("\nclass %s : public virtual %s {\npublic:\n"
                  % (name, skeleton))
        hh.append("  ~%s() override;\n" % name)
        hh.append("  ::CORBA::Boolean _dispatch(omniCallHandle& handle)"
                  " override;\n")
        for signature in members:
            hh.append("  %s override;\n" % signature)
        hh.append("};\n")

        cc.append("\n%s::~%s() = default;\n\n" % (name, name))
        cc.append("::CORBA::Boolean %s::_dispatch(omniCallHandle& handle)\n"
                  "{\n"
                  "  ::CORBA::Boolean handled = false;\n"
                  "  if (intercept(*this, handle, handled))\n"
                  "    return handled;\n"
                  "  return %s::_dispatch(handle);\n"
                  "}\n" % (name, skeleton))
        for signature in members:
            result, rest = _split(signature)
            cc.append("\n%s %s::%s\n{\n  notImplemented();\n}\n"
                      % (result, name, rest))
        registrations.append((interface.repoId(), name))

    hh.append("\n}  // namespace qvl_defaults\n\n#endif\n")

    if registrations:
        cc.append("\nnamespace {\n")
        for _, name in registrations:
            cc.append("PortableServer::ServantBase* make_%s() "
                      "{ return new %s; }\n" % (name, name))
        # Named after the module: unity builds compile several modules'
        # files as one translation unit.
        cc.append("\nconst Registration %s_registrations[] = {\n"
                  % basename)
        for repo_id, name in registrations:
            cc.append('  {"%s", &make_%s},\n' % (repo_id, name))
        cc.append("};\n\n"
                  "const bool %s_registered = registerFactories("
                  "%s_registrations, sizeof %s_registrations / "
                  "sizeof %s_registrations[0]);\n"
                  "}  // namespace\n" % ((basename,) * 4))
    cc.append("\n}  // namespace qvl_defaults\n")

    with open(basename + "Defaults.hh", "w") as out:
        out.write("".join(hh))
    with open(basename + "Defaults.cc", "w") as out:
        out.write("".join(cc))
