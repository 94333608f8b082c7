// A small runner for the managed tests (NUnit's attributes and asserts),
// printing one line per test and "N passed, N failed".
//
// It ends the process with _exit once the results are out: Debian's Mono
// 6.8 never finishes shutting down while a native thread that once called
// managed code still lives (the runtime waits for it; fixed in later Mono),
// and the module's timer pool keeps its idle threads. nunit-console, which
// ends normally, hangs there for that reason.
using System;
using System.Diagnostics;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;
using NUnit.Framework;

public static class Runner
{
    [DllImport("libc", EntryPoint = "_exit")]
    private static extern void ExitNow(int status);

    private static MethodInfo[] Marked(Type type, Type attribute)
    {
        return type.GetMethods(BindingFlags.Public | BindingFlags.Instance)
                   .Where(m => m.IsDefined(attribute, true)).ToArray();
    }

    private static int Run(string assemblyPath, string filter)
    {
        Assembly tests = Assembly.LoadFrom(assemblyPath);
        int passed = 0;
        int failed = 0;
        foreach (Type fixture in tests.GetTypes().Where(t => t.IsDefined(typeof(TestFixtureAttribute), true))
                                              .OrderBy(t => t.FullName))
        {
            foreach (MethodInfo test in Marked(fixture, typeof(TestAttribute)).OrderBy(m => m.Name))
            {
                string name = fixture.Name + "." + test.Name;
                if (filter != null && !name.Contains(filter))
                {
                    continue;
                }
                var clock = Stopwatch.StartNew();
                string failure = null;
                object instance = Activator.CreateInstance(fixture);
                try
                {
                    foreach (MethodInfo setUp in Marked(fixture, typeof(SetUpAttribute)))
                    {
                        setUp.Invoke(instance, null);
                    }
                    try
                    {
                        test.Invoke(instance, null);
                    }
                    finally
                    {
                        foreach (MethodInfo tearDown in Marked(fixture, typeof(TearDownAttribute)))
                        {
                            tearDown.Invoke(instance, null);
                        }
                    }
                }
                catch (TargetInvocationException e)
                {
                    failure = e.InnerException.ToString();
                }
                if (failure == null)
                {
                    ++passed;
                    Console.WriteLine("PASS {0} ({1} ms)", name, clock.ElapsedMilliseconds);
                }
                else
                {
                    ++failed;
                    Console.WriteLine("FAIL {0} ({1} ms)\n{2}", name, clock.ElapsedMilliseconds, failure);
                }
            }
        }
        Console.WriteLine("{0} passed, {1} failed", passed, failed);
        return passed > 0 && failed == 0 ? 0 : 1;
    }

    // Usage: mono TestRunner.exe <tests.dll> [name filter]
    public static int Main(string[] args)
    {
        int status = Run(args[0], args.Length > 1 ? args[1] : null);
        Console.Out.Flush();
        Console.Error.Flush();
        ExitNow(status);
        return status;
    }
}
