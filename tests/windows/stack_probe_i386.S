/* uint32_t CallAndMeasure(FARPROC fn, const uint32_t* args, uint32_t count)
 * (cdecl): pushes args[count-1] ... args[0], calls fn, and returns the
 * number of argument bytes still on the stack after fn returned: 0 when fn
 * popped exactly its arguments, as a __stdcall function does. */
    .text
    .globl _CallAndMeasure
_CallAndMeasure:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    pushl %ebx
    movl 8(%ebp), %eax
    movl 12(%ebp), %edx
    movl 16(%ebp), %ecx
    movl %esp, %esi
1:  testl %ecx, %ecx
    jz 2f
    pushl -4(%edx,%ecx,4)
    decl %ecx
    jmp 1b
2:  call *%eax
    movl %esi, %eax
    subl %esp, %eax
    movl %esi, %esp
    popl %ebx
    popl %edi
    popl %esi
    popl %ebp
    ret
