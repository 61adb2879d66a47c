| A routine that works longer than its pass, and a timer's handler that samples its
| progress: how their instructions interleave shows in the samples, so two runs agree
| only if every interrupt came at the same instruction. Load it anywhere; it is entered
| at +0 (the routine) and +4 (the handler).
|
| Routine: A0 = work area, D2.w = steps (1 or more). Each step counts at 0(A0) and adds
|   its index into 4(A0); the end of a call counts at 8(A0). A0 and D2 are kept.
| Handler: appends the step count 0(A0) to the log whose write pointer is at 12(A0).
        .text
start:
        bra.w   work
        bra.w   sample

work:
        move.w  d2,d1
        subq.w  #1,d1
.Lstep:
        addq.l  #1,(a0)
        add.l   d1,4(a0)
        dbf     d1,.Lstep
        addq.l  #1,8(a0)
        rts

sample:
        move.l  a1,-(a7)
        movea.l 12(a0),a1
        move.l  (a0),(a1)+
        move.l  a1,12(a0)
        movea.l (a7)+,a1
        rte
