| Replay for SNDH files. The player places it in 68000 memory with the SNDH file right
| after it, calls offset 0 once at the track start (D0 = subtune number, A0 = the SNDH
| file) and offset 8 once per pass. An SNDH file starts with three branches: init at
| offset 0 (subtune in D0), exit at 4 and play at 8. All registers but A7 are saved and
| restored around each call, so the tune's scratch registers never reach the player.

        .text
        bra.w   init            | 0: init
        bra.w   exit            | 4: exit (not called by the player)
        bra.w   play            | 8: play

init:   movem.l d0-d7/a0-a6,-(sp)
        lea     file(pc),a1
        move.l  a0,(a1)
        jsr     (a0)
        movem.l (sp)+,d0-d7/a0-a6
        rts

exit:   movem.l d0-d7/a0-a6,-(sp)
        movea.l file(pc),a0
        jsr     4(a0)
        movem.l (sp)+,d0-d7/a0-a6
        rts

play:   movem.l d0-d7/a0-a6,-(sp)
        movea.l file(pc),a0
        jsr     8(a0)
        movem.l (sp)+,d0-d7/a0-a6
        rts

file:   dc.l    0               | the SNDH file, set by init
