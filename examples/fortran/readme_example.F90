! Draws 2000 task durations and prints their mean, standard deviation and
! 90 % quantile, as the README's C example does.  The interfaces below
! declare the four exports of vraxdll.h that it calls: Fortran passes every
! argument by reference, which is how the exports take them, and the kinds
! of ISO_C_BINDING match the header's types (C_INT32_T int32_t, C_INT16_T
! int16_t, C_FLOAT float).  The 32-bit DLL's exports are stdcall: compile
! with -DVRAX_STDCALL for it.
program readme_example
  use, intrinsic :: iso_c_binding, only: c_float, c_int16_t, c_int32_t
  implicit none

  interface
    subroutine vraxsetseed(iseed) bind(c, name='VRAXSETSEED')
      import :: c_int32_t
#ifdef VRAX_STDCALL
      !GCC$ ATTRIBUTES STDCALL :: vraxsetseed
#endif
      integer(c_int32_t), intent(in) :: iseed
    end subroutine vraxsetseed

    function vraxtriang(a, c, b) result(deviate) bind(c, name='VRAXTRIANG')
      import :: c_float
#ifdef VRAX_STDCALL
      !GCC$ ATTRIBUTES STDCALL :: vraxtriang
#endif
      real(c_float), intent(in) :: a, c, b
      real(c_float) :: deviate
    end function vraxtriang

    subroutine vraxstat(nrow, nvar, x, ldx, stat) bind(c, name='VRAXSTAT')
      import :: c_float, c_int16_t
#ifdef VRAX_STDCALL
      !GCC$ ATTRIBUTES STDCALL :: vraxstat
#endif
      integer(c_int16_t), intent(in) :: nrow, nvar, ldx
      real(c_float), intent(in) :: x(ldx, nvar)
      real(c_float), intent(out) :: stat(15, nvar)
    end subroutine vraxstat

    subroutine vraxqtil(nobs, x, nqprop, qprop, q) bind(c, name='VRAXQTIL')
      import :: c_float, c_int16_t
#ifdef VRAX_STDCALL
      !GCC$ ATTRIBUTES STDCALL :: vraxqtil
#endif
      integer(c_int16_t), intent(in) :: nobs, nqprop
      real(c_float), intent(in) :: x(nobs), qprop(nqprop)
      real(c_float), intent(out) :: q(nqprop)
    end subroutine vraxqtil
  end interface

  integer(c_int16_t), parameter :: n = 2000, one = 1
  integer(c_int32_t), parameter :: seed = 12345
  real(c_float), parameter :: low = 40.0, mode = 55.0, high = 90.0
  real(c_float) :: days(n), stat(15, 1), p90(1) = [0.9], q90(1)
  integer :: i

  call vraxsetseed(seed)
  do i = 1, n
    days(i) = vraxtriang(low, mode, high)
  end do
  call vraxstat(n, one, days, n, stat) ! n rows, 1 variable, leading dimension n
  call vraxqtil(n, days, one, p90, q90)
  write (*, '(a, f0.2, a, f0.2, a, f0.2)') 'mean ', stat(1, 1), ' days, sd ', stat(3, 1), &
    ', 90 % quantile ', q90(1)
end program readme_example
