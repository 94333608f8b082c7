// The limits of the texts the module copies into fixed fields before they
// reach a device: a text that does not fit is refused there and the device
// then answers as if it were wrong, so the assembly refuses it here, with the
// parameter's name. Sizes are in bytes of the system's ANSI code page
// (CP_ACP; UTF-8 under Mono on Linux), the form the module stores them in,
// without their terminating NUL.
using System;
using System.Runtime.InteropServices;
using TarvelMediaControl.Interop;

namespace TarvelMediaControl
{
    internal static class DeviceText
    {
        // The device's address, user name and password fields.
        public const int DeviceFieldBytes = MediaPlayerNative.MaxDeviceTextBytes;
        // A snapshot's file path.
        public const int SnapshotPathBytes = MediaPlayerNative.MaxPathBytes;

        // Throws ArgumentNullException for null, ArgumentException for a text
        // with a NUL (it would reach the module cut short) or longer than
        // maxBytes.
        public static void Require(string text, string parameter, int maxBytes)
        {
            RequireNoNul(text, parameter);
            int bytes = AnsiByteCount(text);
            if (bytes > maxBytes)
            {
                throw new ArgumentException(
                    string.Format("{0} takes at most {1} bytes in the system's ANSI code page; " +
                                  "this one has {2}", parameter, maxBytes, bytes),
                    parameter);
            }
        }

        public static void RequireNoNul(string text, string parameter)
        {
            if (text == null)
            {
                throw new ArgumentNullException(parameter);
            }
            if (text.IndexOf('\0') >= 0)
            {
                throw new ArgumentException(parameter + " holds a NUL character", parameter);
            }
        }

        // The bytes the marshaller makes of text, counted where it puts them
        // and wiped there afterwards: the text may be a password.
        private static int AnsiByteCount(string text)
        {
            IntPtr copy = Marshal.StringToHGlobalAnsi(text);
            int length = 0;
            try
            {
                while (Marshal.ReadByte(copy, length) != 0)
                {
                    ++length;
                }
                return length;
            }
            finally
            {
                for (int i = 0; i < length; ++i)
                {
                    Marshal.WriteByte(copy, i, 0);
                }
                Marshal.FreeHGlobal(copy);
            }
        }
    }
}
