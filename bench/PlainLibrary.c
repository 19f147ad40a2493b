/* The plain library the module load rows compare a plug-in module's load with: one function,
 * nothing but libc behind it. */
int quorvane_plain_library_answer(void)
{
    return 42;
}
