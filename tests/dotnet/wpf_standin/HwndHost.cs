// A stand-in of WPF's System.Windows.Interop.HwndHost for building and
// testing TarvelMediaControl.dll under Mono, where WPF does not exist. It
// has WPF's protected members (BuildWindowCore, DestroyWindowCore, WndProc,
// Dispose(bool)), its public Handle and Dispose(), and its finalizer. WPF
// places the control when it enters a window's layout; here the host calls
// BuildWindow(parent) instead. Unlike WPF, the stand-in does not route the
// window's messages to WndProc (the native player hooks its window itself)
// and does not notice a window destroyed from outside.
// System.Runtime.InteropServices.HandleRef is the runtime's own.
using System.Runtime.InteropServices;

namespace System.Windows.Interop
{
    public abstract class HwndHost : IDisposable
    {
        private bool buildAttempted_;
        private bool disposed_;

        protected HwndHost() {}

        ~HwndHost()
        {
            Dispose(false);
        }

        // The hosted window; zero before it is built and after it is destroyed.
        public IntPtr Handle { get; private set; }

        // The stand-in's placing: builds the window under parent, once.
        public IntPtr BuildWindow(IntPtr parent)
        {
            if (buildAttempted_ || disposed_)
            {
                return Handle;
            }
            buildAttempted_ = true;
            HandleRef built = BuildWindowCore(new HandleRef(this, parent));
            Handle = built.Handle;
            return Handle;
        }

        public void Dispose()
        {
            if (disposed_)
            {
                return;
            }
            disposed_ = true;
            Dispose(true);
            GC.SuppressFinalize(this);
        }

        protected abstract HandleRef BuildWindowCore(HandleRef hwndParent);
        protected abstract void DestroyWindowCore(HandleRef hwnd);

        protected virtual IntPtr WndProc(IntPtr hwnd, int msg, IntPtr wParam, IntPtr lParam,
                                         ref bool handled)
        {
            handled = false;
            return IntPtr.Zero;
        }

        // disposing: destroys a built window through DestroyWindowCore.
        protected virtual void Dispose(bool disposing)
        {
            if (!disposing || Handle == IntPtr.Zero)
            {
                return;
            }
            IntPtr window = Handle;
            Handle = IntPtr.Zero;
            DestroyWindowCore(new HandleRef(this, window));
        }
    }
}
