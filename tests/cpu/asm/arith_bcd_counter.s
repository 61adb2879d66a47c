| Packed-decimal counters of eight digits (four bytes, most significant first): one
| counted up and one counted down, a step at a time, through ABCD and SBCD chains
| over memory; at the end the down counter is replaced by its ten's complement with
| an NBCD chain. Position-independent.
|
| In:  A0 = up counter, A1 = down counter, D0.w = number of steps (1 or more).
| Out: both counters updated in memory, D2.w = times the up counter wrapped to zero
|      (tested with Z over the whole chain), D3.w = times the down counter borrowed
|      past zero (tested with C). D4-D7 and A4-A6 are kept.
        .text
start:
        moveq   #0,d2
        moveq   #0,d3
        subq.w  #1,d0
.Lstep:
        lea     4(a0),a2
        lea     one_end(pc),a3
        move    #4,ccr                  | X clear, Z set: the chain starts clean
        abcd    -(a3),-(a2)
        abcd    -(a3),-(a2)
        abcd    -(a3),-(a2)
        abcd    -(a3),-(a2)
        bne.s   .Lup_done               | Z survives only if every byte came out zero
        addq.w  #1,d2
.Lup_done:
        lea     4(a1),a2
        lea     one_end(pc),a3
        move    #4,ccr
        sbcd    -(a3),-(a2)
        sbcd    -(a3),-(a2)
        sbcd    -(a3),-(a2)
        sbcd    -(a3),-(a2)
        bcc.s   .Ldown_done             | borrow out of the top digit
        addq.w  #1,d3
.Ldown_done:
        dbf     d0,.Lstep

        lea     4(a1),a2
        move    #4,ccr
        nbcd    -(a2)
        nbcd    -(a2)
        nbcd    -(a2)
        nbcd    -(a2)
        rts

one:    .byte   0, 0, 0, 1
one_end:
