// The assembly's documentation, as the compiler wrote it (-doc:, the
// TarvelMediaControl.xml beside the assembly that IntelliSense reads): every
// type and member a host can see has a summary, and the assembly shows no
// raw declarations of the module's functions.
using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Xml;
using NUnit.Framework;

namespace TarvelMediaControl.Tests
{
    [TestFixture]
    public class DocumentationTests
    {
        private const BindingFlags Declared = BindingFlags.Public | BindingFlags.NonPublic |
                                              BindingFlags.Instance | BindingFlags.Static |
                                              BindingFlags.DeclaredOnly;

        private static readonly Assembly Library = typeof(TarvelMediaPlayer).Assembly;

        [Test]
        public void EveryVisibleTypeAndMemberHasASummary()
        {
            string file = Path.ChangeExtension(Library.Location, ".xml");
            Assert.IsTrue(File.Exists(file), file + " was not written");
            var document = new XmlDocument();
            document.Load(file);
            var summaries = new Dictionary<string, string>();
            foreach (XmlElement member in document.SelectNodes("/doc/members/member"))
            {
                XmlNode summary = member.SelectSingleNode("summary");
                summaries[member.GetAttribute("name")] =
                    summary == null ? "" : summary.InnerText.Trim();
            }

            List<string> visible = VisibleIds().ToList();
            Assert.That(visible.Count, Is.GreaterThan(50), "the reflection found too little");
            List<string> undocumented =
                visible.Where(id => !summaries.ContainsKey(id) || summaries[id].Length == 0)
                    .ToList();
            Assert.IsEmpty(undocumented, "no <summary>:\n" + string.Join("\n", undocumented));
        }

        [Test]
        public void TheModulesDeclarationsAreNotPartOfThePublicSurface()
        {
            IEnumerable<string> interop =
                Library.GetExportedTypes()
                    .Where(t => t.Namespace != null && t.Namespace.EndsWith(".Interop"))
                    .Select(t => t.FullName);
            CollectionAssert.IsEmpty(interop);
            IEnumerable<string> imports =
                Library.GetExportedTypes()
                    .SelectMany(t => t.GetMethods(Declared))
                    .Where(m => (m.Attributes & MethodAttributes.PinvokeImpl) != 0 && Visible(m))
                    .Select(m => m.DeclaringType.Name + "." + m.Name);
            CollectionAssert.IsEmpty(imports);
        }

        private static IEnumerable<string> VisibleIds()
        {
            foreach (Type type in Library.GetExportedTypes())
            {
                yield return "T:" + TypeName(type);
                if (typeof(Delegate).IsAssignableFrom(type))
                {
                    continue;  // its parameters are documented on the type
                }
                foreach (MemberInfo member in type.GetMembers(Declared))
                {
                    string id = MemberId(type, member);
                    if (id != null)
                    {
                        yield return id;
                    }
                }
            }
        }

        // The compiler's documentation ID of a member a host sees; null for
        // one it does not see or that has no comment of its own (accessors,
        // nested types, an enum's value__).
        private static string MemberId(Type type, MemberInfo member)
        {
            string owner = TypeName(type) + ".";
            var method = member as MethodBase;
            if (method != null)
            {
                if (!Visible(method) || method.IsSpecialName && !method.IsConstructor)
                {
                    return null;
                }
                string name = method.IsConstructor ? (method.IsStatic ? "#cctor" : "#ctor")
                                                   : method.Name;
                ParameterInfo[] parameters = method.GetParameters();
                string list = parameters.Length == 0
                    ? ""
                    : "(" + string.Join(",", parameters.Select(p => TypeName(p.ParameterType))) + ")";
                return "M:" + owner + name + list;
            }
            var property = member as PropertyInfo;
            if (property != null)
            {
                bool seen = property.GetAccessors(true).Any(Visible);
                return seen ? "P:" + owner + property.Name : null;
            }
            var evt = member as EventInfo;
            if (evt != null)
            {
                return Visible(evt.GetAddMethod(true)) ? "E:" + owner + evt.Name : null;
            }
            var field = member as FieldInfo;
            if (field != null)
            {
                bool seen = (field.IsPublic || field.IsFamily || field.IsFamilyOrAssembly) &&
                            !field.IsSpecialName;
                return seen ? "F:" + owner + field.Name : null;
            }
            return null;
        }

        private static bool Visible(MethodBase method)
        {
            return method != null &&
                   (method.IsPublic || method.IsFamily || method.IsFamilyOrAssembly);
        }

        private static string TypeName(Type type)
        {
            if (type.IsByRef)
            {
                return TypeName(type.GetElementType()) + "@";
            }
            if (type.IsArray)
            {
                return TypeName(type.GetElementType()) + "[]";
            }
            if (type.IsGenericType)
            {
                string name = type.GetGenericTypeDefinition().FullName;
                name = name.Substring(0, name.IndexOf('`')).Replace('+', '.');
                return name + "{" +
                       string.Join(",", type.GetGenericArguments().Select(TypeName)) + "}";
            }
            return type.FullName.Replace('+', '.');
        }
    }
}
